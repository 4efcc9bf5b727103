/*
 * Creates a storage policy's default backup-copy schedule with one insert into SnapToTapeSchedule,
 * then reads the new row's id.
 */
#include "host/services/EvTask.h"

#include <vector>

#include "host/log/EvDebug.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

bool EvTask::createDefaultSnapToTapeScheduleForSnapCopy(unsigned long, int archGroupId,
                                                        std::string policyName, std::string, int& scheduleId,
                                                        void*) {
    // A forced result registered under the method's name decides the outcome without touching the
    // database: 0 gives true, any other value false.
    if (int forced; managers::forcedResult("EvTask::createDefaultSnapToTapeScheduleForSnapCopy", forced))
        return forced == 0;
    std::string error;
    std::vector<archdb::DbRow> rows;
    int rc = hostdb::execute(
        "INSERT INTO SnapToTapeSchedule (archGroupId, name, enabled) VALUES (?1, ?2, 1)",
        {archdb::DbValue::integer(archGroupId), archdb::DbValue::text(policyName + " backup copy")}, error);
    if (rc == 0) rc = hostdb::query("SELECT last_insert_rowid()", {}, rows, error);
    if (rc != 0) {
        EvDebug().Error("EvTask::createDefaultSnapToTapeScheduleForSnapCopy",
                        "Creating the schedule failed: %s", error.c_str());
        return false;
    }
    // Reached only when both statements succeeded, so rows holds the single row of the id query.
    scheduleId = static_cast<int>(rows[0][0].asInt());
    return true;
}
