// Stand-ins of whether archiver retention applies to a copy, and of the log storage policy a subclient
// takes when its data moves to another storage policy.
#include <string>

#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

// Archiver retention applies when the copy's retention rule gives archived data days of its own. No row
// for a copy that does not exist.
int isArchiverRetentionApplicable(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchIsArchiverRetentionApplicable", 1)) return rc;
    return body::run(call,
                     "SELECT IFNULL(r.archiverRetDays, 0) <> 0 FROM archGroupCopy c "
                     "LEFT JOIN archAgingRule r ON r.copyId = c.id WHERE c.id = ?1",
                     {call.inputs[0]}, &call.rows);
}

// A log policy that the subclient chose apart from its data policy stays; a log policy that followed the
// data (the same policy, or none) becomes the new data policy's log policy (0 when it names none). Always
// one row: a data policy that does not exist is an error, never a row that would clear the log policy.
int getLogArchGroup(BodyCall& call) {
    if (int rc = body::expectInputs(call, "GetLogArchGroup", 3)) return rc;
    const int64_t currentData = body::intInput(call, 0), newData = body::intInput(call, 1),
                  currentLog = body::intInput(call, 2);
    std::vector<DbRow> policy;
    if (int rc =
            body::run(call, "SELECT IFNULL(logSP, 0) FROM archGroup WHERE id = ?1", {num(newData)}, &policy))
        return rc;
    if (policy.empty())
        return body::refuse(
            call, "GetLogArchGroup: storage policy [" + std::to_string(newData) + "] does not exist");
    const bool keepsOwnLog = currentLog != 0 && currentLog != currentData;
    call.rows.push_back({keepsOwnLog ? num(currentLog) : policy[0][0]});
    return 0;
}

const BodyRegistrar archiverRetention("ArchIsArchiverRetentionApplicable", isArchiverRetentionApplicable);
const BodyRegistrar logArchGroup("GetLogArchGroup", getLogArchGroup);

}  // namespace
}  // namespace archdb
