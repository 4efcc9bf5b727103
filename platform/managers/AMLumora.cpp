/*
 * Keeps cloud storage containers as rows of the LumoraStorage table. Provisioning inserts a row
 * and names the container after its row id, deletion removes the row, and listing sums the usage
 * stored on the rows. Each public method first honours a test-forced result. On a database failure
 * it keeps the message in m_lastError and returns amresult::kDbError.
 */
#include "managers/AMLumora.h"

#include <vector>

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "messages/App/GetLumoraStorageInfoReq.h"
#include "messages/App/GetLumoraStorageInfoResp.h"
#include "messages/App/LumoraStorageContainer.h"
#include "messages/App/Storage.h"

namespace {

using archdb::DbValue;

// The table is created on demand with IF NOT EXISTS. containerId is an INTEGER PRIMARY KEY, so the
// database assigns it on insert, and provisionStorage reads it back.
const archdb::PlatformTable storage(
    "CREATE TABLE IF NOT EXISTS LumoraStorage (containerId INTEGER PRIMARY KEY, clientId INTEGER NOT NULL, "
    "mountPath TEXT, usage INTEGER NOT NULL DEFAULT 0)");

// The value a provisioned entry hands to the library configuration.
constexpr int kProvisionedCloudStorage = 400;

// A name is derived only from the id, so getStorageInfo rebuilds names without storing them. For
// example, id 42 becomes "lumora-42".
std::string containerName(long long id) { return "lumora-" + std::to_string(id); }

}  // namespace

int AMLumora::provisionStorage(App::Storage& entry, App::LumoraStorageContainer& container) {
    if (int forced; managers::forcedResult("AMLumora::provisionStorage", forced)) return forced;
    std::string error;
    // usage is left at its default 0 until a value is reported.
    if (hostdb::execute(
            "INSERT INTO LumoraStorage (clientId, mountPath) VALUES (?, ?)",
            {DbValue::integer(entry.zorozUdede.get().clientId.get()), DbValue::text(entry.mountPath.get())},
            error) != 0) {
        m_lastError = error;
        return amresult::kDbError;
    }
    std::vector<archdb::DbRow> rows;
    // last_insert_rowid() gives the containerId of the row just inserted. An empty result is
    // treated as a database failure too.
    if (hostdb::query("SELECT last_insert_rowid()", {}, rows, error) != 0 || rows.empty()) {
        m_lastError = error;
        return amresult::kDbError;
    }
    const long long id = rows[0][0].asInt();
    container.containerId.set(id);
    container.containerName.set(containerName(id));
    // The entry is marked as provisioned only after the row exists, so a failed insert or id
    // lookup leaves the entry's value unchanged.
    entry.cloudValue.set(kProvisionedCloudStorage);
    return amresult::kOk;
}

// A containerId with no row still returns kOk, because a DELETE that matches nothing is not an
// error.
int AMLumora::deleteStorage(const App::LumoraStorageContainer& container) {
    if (int forced; managers::forcedResult("AMLumora::deleteStorage", forced)) return forced;
    std::string error;
    if (hostdb::execute("DELETE FROM LumoraStorage WHERE containerId = ?",
                        {DbValue::integer(container.containerId.get())}, error) != 0) {
        m_lastError = error;
        return amresult::kDbError;
    }
    return amresult::kOk;
}

// The caller's transaction is not passed on to hostdb::execute.
int AMLumora::updateStorageUsage(long long value, DBtran*) {
    if (int forced; managers::forcedResult("AMLumora::updateStorageUsage", forced)) return forced;
    std::string error;
    if (hostdb::execute("INSERT INTO LumoraStorageUsage (usage) VALUES (?)", {DbValue::integer(value)},
                        error) != 0) {
        m_lastError = error;
        return amresult::kDbError;
    }
    return amresult::kOk;
}

int AMLumora::getStorageInfo(const App::GetLumoraStorageInfoReq& request,
                             App::GetLumoraStorageInfoResp& response) {
    if (int forced; managers::forcedResult("AMLumora::getStorageInfo", forced)) return forced;
    std::string error;
    std::vector<archdb::DbRow> rows;
    const long long clientId = request.clientId.get();
    // The client id is bound twice. An id of 0 or below makes the first test true and lists every
    // container: clientId 0 returns all rows, while clientId 3 returns only client 3's.
    if (hostdb::query("SELECT containerId, usage FROM LumoraStorage WHERE ? <= 0 OR clientId = ? "
                      "ORDER BY containerId",
                      {DbValue::integer(clientId), DbValue::integer(clientId)}, rows, error) != 0) {
        m_lastError = error;
        return amresult::kDbError;
    }
    // The total adds the usage stored on each listed container. With no rows, the response still
    // gets storageUsage 0.
    long long usage = 0;
    for (const archdb::DbRow& row : rows) {
        App::LumoraStorageContainer& container = response.containers.add();
        container.containerId.set(row[0].asInt());
        container.containerName.set(containerName(row[0].asInt()));
        usage += row[1].asInt();
    }
    response.storageInfo.edit().storageUsage.set(usage);
    return amresult::kOk;
}
