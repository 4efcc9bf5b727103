// Stand-in of the media due to be refreshed: the media a copy wrote (archCopyMedia) longer ago than the
// days after writing that its media refresh settings allow, when refreshing is on for the copy (flag 1).
// The media of one media group come one after another, as the callers number them per group.
#include <ctime>

#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

// o_reason 1: written longer ago than the refresh period.
int toBeRefreshedMedia(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archToBeRefreshedMedia", 3)) return rc;
    return body::run(
        call,
        "SELECT g.id, g.name, c.id, c.name, cm.streamNum, m.MediaGroupId, m.MediaId, "
        "IFNULL(m.UniqueId, ''), IFNULL(m.BarCode, ''), IFNULL(m.Attributes, 0), "
        "IFNULL(m.GuiAttributes, 0), IFNULL(m.LibraryId, 0), IFNULL(NULLIF(l.AliasName, ''), "
        "IFNULL(l.LibraryName, '')), IFNULL(m.LocationType, 0), IFNULL(m.LocationId, 0), "
        "IFNULL(m.Location, ''), IFNULL(cm.validDataBytes, 0), 1 "
        "FROM archCopyMedia cm JOIN archGroupCopy c ON c.id = cm.copyId "
        "JOIN archGroup g ON g.id = c.archGroupId JOIN archCopyMediaRefreshProp rp ON rp.copyId = c.id "
        "JOIN MMMedia m ON m.MediaId = cm.mediaId LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
        "WHERE g.id = ?1 AND (?2 = 0 OR c.id = ?2) AND (IFNULL(rp.flags, 0) & 1) <> 0 "
        "AND rp.daysAfterWritten > 0 AND cm.writtenTime <= ?3 - rp.daysAfterWritten * 86400 "
        "ORDER BY m.MediaGroupId, c.id, cm.streamNum, m.MediaId",
        {call.inputs[0], call.inputs[1], body::num(static_cast<int64_t>(std::time(nullptr)))}, &call.rows);
}

const BodyRegistrar refreshMedia("archToBeRefreshedMedia", toBeRefreshedMedia);

}  // namespace
}  // namespace archdb
