// The media of a storage policy, or of one of its copies, that are due to be refreshed; the media of one
// media group come one after another.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchToBeRefreshedMedia_COLUMNS(COL) \
    COL(i, o_policyId, 0) \
    COL(u, o_policyName, 1025) \
    COL(i, o_copyId, 0) \
    COL(u, o_copyName, 257) \
    COL(i, o_streamNum, 0) \
    COL(i, o_mediaGroupId, 0) \
    COL(i, o_mediaId, 0) \
    COL(s, o_uniqueId, 301) \
    COL(s, o_barCode, 257) \
    COL(i, o_attributes, 0) \
    COL(i, o_guiAttributes, 0) \
    COL(i, o_libraryId, 0) \
    COL(u, o_libraryName, 513) \
    COL(i, o_locationType, 0) \
    COL(i, o_locationId, 0) \
    COL(u, o_location, 4097) \
    COL(b, o_validDataBytes, 0) \
    COL(i, o_reason, 0)

DB_PROC_FAMILY(ArchToBeRefreshedMedia, ArchToBeRefreshedMedia_COLUMNS,
               "archToBeRefreshedMedia", "include/Db/Proc/archToBeRefreshedMedia", 571,
               "00010007000200030000", "%d,%d,%d",
               DB_INPUTS(int /*storage policy id*/, int /*copy id, 0 for every copy*/, int /*always 0*/))
// clang-format on

// The running number a caller gives each row within its media group: it restarts at 1 whenever the
// row's media group differs from the previous row's (0 before the first row) and otherwise grows by 1.
class MediaGroupNumbering {
  public:
    int next(int mediaGroupId) {
        m_number = mediaGroupId == m_group ? m_number + 1 : 1;
        m_group = mediaGroupId;
        return m_number;
    }

  private:
    int m_group = 0;
    int m_number = 0;
};
