/*
 * Reads and writes the two values stored for an entity's action in MMEntityAction, through the
 * host database rather than the table classes. readPolicyCopyActionValues reads all of a policy's
 * copies in one query. The map it fills feeds the second getEntityActionValues, which answers
 * without another query. None of these methods keep an error; they only return codes.
 */
#include "managers/MMEntityActionDB.h"

#include <string>
#include <vector>

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS MMEntityAction (EntityType INTEGER NOT NULL, EntityId INTEGER NOT NULL, "
    "ActionType INTEGER NOT NULL, Value1 INTEGER, Value2 INTEGER)");
}  // namespace

int MMEntityActionDB::getEntityActionValues(long long entityId, int entityType, int action, long long& first,
                                            long long& second) {
    int forced = 0;
    if (managers::forcedResult("MMEntityActionDB::getEntityActionValues", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query(
        "SELECT Value1, Value2 FROM MMEntityAction WHERE EntityId = ? AND EntityType = ? AND ActionType = ? "
        "LIMIT 1",
        {archdb::DbValue::integer(entityId), archdb::DbValue::integer(entityType),
         archdb::DbValue::integer(action)},
        rows, error);
    if (rc != 0) return rc;
    // No row gives 100 and leaves both outputs as the caller set them; a null column likewise
    // leaves its own output alone.
    if (rows.empty()) return 100;
    if (!rows[0][0].isNull()) first = rows[0][0].asInt();
    if (!rows[0][1].isNull()) second = rows[0][1].asInt();
    return 0;
}

int MMEntityActionDB::readPolicyCopyActionValues(long long policyId, int entityType, int action,
                                                 PolicyCopyValues& values) {
    values.clear();
    std::string error;
    // A copy's first row is the one a lookup of the copy alone reads.
    return hostdb::forEachRow(
        "SELECT EntityId, Value1, Value2 FROM MMEntityAction WHERE EntityType = ?1 AND ActionType = ?2 AND "
        "EntityId IN (SELECT id FROM archGroupCopy WHERE archGroupId = ?3) ORDER BY rowid",
        {archdb::DbValue::integer(entityType), archdb::DbValue::integer(action),
         archdb::DbValue::integer(policyId)},
        [&](const archdb::RowView& r) {
            // try_emplace adds an entry only for a copy id not yet seen, so later rows for the
            // same copy are skipped: rows (12, 5, 6) then (12, 9, 9) leave copy 12 with 5 and 6.
            auto [entry, added] = values.try_emplace(r.integer(0));
            if (added) {
                if (!r.isNull(1)) entry->second.first = r.integer(1);
                if (!r.isNull(2)) entry->second.second = r.integer(2);
            }
            return true;
        },
        error);
}

int MMEntityActionDB::getEntityActionValues(const PolicyCopyValues& values, long long entityId,
                                            long long& first, long long& second) {
    int forced = 0;
    // Uses the same forced-result name as the single-row read, so forcing one forces both.
    if (managers::forcedResult("MMEntityActionDB::getEntityActionValues", forced)) return forced;
    const auto found = values.find(entityId);
    // A copy missing from the map gives 100, and empty optionals leave the outputs unchanged, as
    // null columns do.
    if (found == values.end()) return 100;
    if (found->second.first) first = *found->second.first;
    if (found->second.second) second = *found->second.second;
    return 0;
}

int MMEntityActionDB::setOrUpdateEnableTime(long long entityId, int entityType, int action, long long first,
                                            long long second, std::string& firstBefore,
                                            std::string& secondBefore, std::string& firstAfter,
                                            std::string& secondAfter, DBtran*) {
    // The texts are cleared before anything else, so a forced or failed call returns all four
    // empty.
    firstBefore.clear();
    secondBefore.clear();
    firstAfter.clear();
    secondAfter.clear();
    int forced = 0;
    if (managers::forcedResult("MMEntityActionDB::setOrUpdateEnableTime", forced)) return forced;
    long long oldFirst = 0;
    long long oldSecond = 0;
    int rc = getEntityActionValues(entityId, entityType, action, oldFirst, oldSecond);
    // Only a real read failure stops here; 100 means the row is new and sends the write to the
    // INSERT branch.
    if (rc != 0 && rc != 100) return rc;
    const bool existed = rc == 0;
    std::string error;
    const std::vector<archdb::DbValue> key{archdb::DbValue::integer(entityId),
                                           archdb::DbValue::integer(entityType),
                                           archdb::DbValue::integer(action)};
    if (existed) {
        rc = hostdb::execute(
            "UPDATE MMEntityAction SET Value1 = ?, Value2 = ? WHERE EntityId = ? AND EntityType = ? AND "
            "ActionType = ?",
            {archdb::DbValue::integer(first), archdb::DbValue::integer(second), key[0], key[1], key[2]},
            error);
    } else {
        rc = hostdb::execute(
            "INSERT INTO MMEntityAction (EntityId, EntityType, ActionType, Value1, Value2) VALUES (?, ?, ?, "
            "?, ?)",
            {key[0], key[1], key[2], archdb::DbValue::integer(first), archdb::DbValue::integer(second)},
            error);
    }
    if (rc != 0) return rc;
    // The before texts are filled only for an existing row and only after the write succeeds: old
    // 10 and 20 updated to 30 and 40 give "10", "20", "30", "40". A null old value reports as "0".
    if (existed) {
        firstBefore = std::to_string(oldFirst);
        secondBefore = std::to_string(oldSecond);
    }
    firstAfter = std::to_string(first);
    secondAfter = std::to_string(second);
    return 0;
}
