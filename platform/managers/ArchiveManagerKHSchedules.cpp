// The default backup-copy (snapshot-to-tape) schedule of a storage policy (SnapToTapeSchedule): one per
// policy, enabled or not; a policy whose schedules are managed elsewhere (leaveAlone) keeps them as they are.
#include <vector>

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"

namespace {

// The schedule table keys each row to its policy by archGroupId; a new row is enabled (1) and not
// left alone (0) unless told otherwise, and names compare without regard to case.
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS SnapToTapeSchedule (id INTEGER PRIMARY KEY, archGroupId INTEGER NOT NULL, "
    "name TEXT COLLATE NOCASE, enabled INTEGER NOT NULL DEFAULT 1, leaveAlone INTEGER NOT NULL DEFAULT 0)");

archdb::DbValue num(long long v) { return archdb::DbValue::integer(v); }

}  // namespace

// Reads the policy's default schedule, which is its row with the lowest id, and returns kOk,
// kNoRow, or dbFail's code; the transaction argument is not used.
int ArchiveManagerKH::GetDefaultSnapToTapeScheduleStatus(int archGroupId, int& scheduleId, bool& enabled,
                                                         bool& leaveAlone, DBtran*) {
    if (int forced; managers::forcedManagerResult("GetDefaultSnapToTapeScheduleStatus", forced))
        return forced;
    // The outputs are cleared first, so on kNoRow or a failed read the caller sees id 0 and both
    // flags false rather than earlier values.
    scheduleId = 0;
    enabled = false;
    leaveAlone = false;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // A policy may have several rows; ORDER BY id LIMIT 1 makes the one with the lowest id the
    // default, e.g. ids 9 and 4 give 4.
    if (int rc =
            hostdb::query("SELECT id, enabled, leaveAlone FROM SnapToTapeSchedule WHERE archGroupId = ?1 "
                          "ORDER BY id LIMIT 1",
                          {num(archGroupId)}, rows, error))
        return dbFail("Reading the backup-copy schedule failed", rc, error.c_str());
    if (rows.empty()) return amresult::kNoRow;
    scheduleId = static_cast<int>(rows[0][0].asInt());
    enabled = rows[0][1].asInt() != 0;
    leaveAlone = rows[0][2].asInt() != 0;
    return amresult::kOk;
}

// Enabling is the only operation; any other TaskOpType is rejected before the database is touched.
int ArchiveManagerKH::PerformOpOnSchedule(int scheduleId, TMMsg::TaskOpType operation) {
    if (int forced; managers::forcedManagerResult("PerformOpOnSchedule", forced)) return forced;
    if (operation != TMMsg::kEnableTask)
        return fail(amresult::kInvalidArgument, "Unknown schedule operation");
    std::vector<archdb::DbRow> rows;
    std::string error;
    int rc = hostdb::query("SELECT COUNT(*) FROM SnapToTapeSchedule WHERE id = ?1", {num(scheduleId)}, rows,
                           error);
    // COUNT(*) yields exactly one row when the query succeeds, so rows[0] exists; checking it
    // first turns an unknown id into kNoRow instead of an UPDATE that changes nothing.
    if (rc == 0 && rows[0][0].asInt() == 0) return fail(amresult::kNoRow, "No such schedule");
    if (rc == 0)
        rc = hostdb::execute("UPDATE SnapToTapeSchedule SET enabled = 1 WHERE id = ?1", {num(scheduleId)},
                             error);
    // A nonzero rc from either the count or the update ends here with the same message.
    return rc ? dbFail("Enabling the schedule failed", rc, error.c_str()) : amresult::kOk;
}
