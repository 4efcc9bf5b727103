#include "host/security/SecurityRights.h"

#include <atomic>

#include "db/DBtable.h"
#include "db/DbConnection.h"
#include "host/settings/HostTableAccess.h"

using archdb::DbValue;

namespace secrights {
namespace {

int exists(const std::string& sql, const std::vector<DbValue>& binds, bool& yes, std::string& error) {
    yes = false;
    // One question reads one snapshot in a read transaction of its own (or in the caller's transaction
    // when one is open): it never takes the write lock, so a console asking rights holds off no change.
    archdb::ReadTransaction question;
    std::vector<archdb::DbRow> rows;
    int rc = hostdb::query(sql, binds, rows, error);
    if (rc == 0) yes = !rows.empty();
    return rc;
}

DbValue id(uint64_t v) { return DbValue::integer(static_cast<int64_t>(v)); }

std::atomic<RightQuestionWatcher> watcher{nullptr};

}  // namespace

void watchRightQuestions(RightQuestionWatcher w) { watcher.store(w); }

const std::vector<int>& policyCreatorRights() {
    static const std::vector<int> rights = {0, 4, 18, 225, 226, 227, 254};
    return rights;
}

const std::vector<int>& copyCreatorRights() {
    static const std::vector<int> rights = {0, 4, 226, 227};
    return rights;
}

int isAdministrator(uint64_t userId, bool& yes, std::string& error) {
    return exists("SELECT 1 FROM secAdministrator WHERE userId = ?", {id(userId)}, yes, error);
}

int holdsRight(uint64_t userId, int entityType, int64_t entityId, int right, bool& yes, std::string& error) {
    if (const RightQuestionWatcher w = watcher.load()) w(userId, entityType, entityId, right);
    return exists(
        "SELECT 1 FROM secAdministrator WHERE userId = ?1 UNION ALL "
        "SELECT 1 FROM secEntityRight WHERE userId = ?1 AND entityType = ?2 AND entityId = ?3 AND permission "
        "= ?4",
        {id(userId), DbValue::integer(entityType), DbValue::integer(entityId), DbValue::integer(right)}, yes,
        error);
}

int holdsAnyRight(uint64_t userId, int entityType, int64_t entityId, bool& yes, std::string& error) {
    return exists(
        "SELECT 1 FROM secAdministrator WHERE userId = ?1 UNION ALL "
        "SELECT 1 FROM secEntityRight WHERE userId = ?1 AND entityType = ?2 AND entityId = ?3",
        {id(userId), DbValue::integer(entityType), DbValue::integer(entityId)}, yes, error);
}

int policyMediaAgents(int64_t policyId, std::vector<int64_t>& agents, std::string& error) {
    agents.clear();
    // One question reads one snapshot in a read transaction of its own (or in the caller's transaction
    // when one is open): it never takes the write lock, so a console asking rights holds off no change.
    archdb::ReadTransaction question;
    std::vector<archdb::DbRow> rows;
    int rc = hostdb::query(
        "SELECT DISTINCT DP.HostClientId FROM MMDataPath DP JOIN archGroupCopy C ON C.id = DP.CopyId "
        "WHERE C.archGroupId = ? AND DP.HostClientId > 0 ORDER BY DP.HostClientId",
        {DbValue::integer(policyId)}, rows, error);
    if (rc != 0) return rc;
    for (const auto& r : rows) agents.push_back(r[0].asInt());
    return 0;
}

int grantRights(uint64_t userId, int entityType, int64_t entityId, const std::vector<int>& rights,
                std::string& error) {
    for (int right : rights) {
        int rc = hostdb::execute(
            "INSERT OR IGNORE INTO secEntityRight (userId, entityType, entityId, permission) VALUES (?, ?, "
            "?, ?)",
            {id(userId), DbValue::integer(entityType), DbValue::integer(entityId), DbValue::integer(right)},
            error);
        if (rc != 0) return rc;
    }
    return 0;
}

std::string userLabel(uint64_t userId) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT name FROM secUser WHERE id = ?", {id(userId)}, rows, error) == 0 &&
        !rows.empty() && !rows[0][0].isNull())
        return rows[0][0].asText();
    return "#" + std::to_string(userId);
}

}  // namespace secrights
