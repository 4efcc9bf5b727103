// The data still to be copied, per storage policy or per client, as one XML text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupsGetDataToBeCopied_COLUMNS(COL) \
    COL(s, o_outputXML, 0)

DB_PROC_FAMILY(ArchGroupsGetDataToBeCopied, ArchGroupsGetDataToBeCopied_COLUMNS,
               "ArchGroupsGetDataToBeCopied", "include/Db/Proc/ArchGroupsGetDataToBeCopied", 392,
               "00010007001200030000", "'%s',%d",
               DB_INPUTS(const char* /*the data-to-be-copied request as received*/,
                         int /*requesting user id*/))
// clang-format on
