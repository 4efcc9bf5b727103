// Whether the log storage policy of the given subclients would change.
#pragma once

#include <string>
#include <vector>

#include "Db/TWDBFamily.h"

// clang-format off
#define CheckLogPolicyWillChange_COLUMNS(COL) \
    COL(i, o_isLogPolicyWillChange, 0)

DB_PROC_FAMILY(CheckLogPolicyWillChange, CheckLogPolicyWillChange_COLUMNS, "CheckLogPolicyWillChange",
               "include/Db/Proc/CheckLogPolicyWillChange", 368, "00010001000200010000", "'%s',%d,%d",
               DB_INPUTS(const char* /*subclient list XML*/, int, int /*storage policy id*/))
// clang-format on

// The subclient list input: "<SubClientIdList>", then "<subclient id = "%d" />" and a line feed per
// subclient, then "</SubClientIdList>".
inline std::string subclientIdListXml(const std::vector<int>& subclientIds) {
    std::string xml = "<SubClientIdList>";
    for (int id : subclientIds) xml += "<subclient id = \"" + std::to_string(id) + "\" />\n";
    return xml + "</SubClientIdList>";
}
