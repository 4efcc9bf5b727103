// The log storage policy a subclient is to use after its data moves to another storage policy. A row
// always comes back for a policy that exists; 0 in it means no log policy, never a failed lookup.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define GetLogArchGroup_COLUMNS(COL) \
    COL(i, o_logArchGroupId, 0)

DB_PROC_FAMILY(GetLogArchGroup, GetLogArchGroup_COLUMNS,
               "GetLogArchGroup", "include/Db/Proc/GetLogArchGroup", 368,
               "00010001000200020000", "%d,%d,%d",
               DB_INPUTS(int /*current data storage policy*/,
                         int /*data storage policy moved to*/,
                         int /*current log storage policy*/))
// clang-format on
