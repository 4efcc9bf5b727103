// The simulated DFM servers that a database states, for the host program and its demo world, where no
// test states them in process: a server with its login user and type (its password is empty), its resource
// pools with their members, the vservers each pool offers and the vFilers each storage system hosts. A
// server stated in process takes precedence.
#include <string>
#include <vector>

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

// The name column collates NOCASE, so loadServer's "name = ?" finds a server whatever the case of
// the name it is given; dfmType is 1 unless a row states otherwise.
const archdb::PlatformTable servers(
    "CREATE TABLE IF NOT EXISTS simDfmServer (name TEXT PRIMARY KEY COLLATE NOCASE, userName TEXT NOT NULL, "
    "dfmType INTEGER NOT NULL DEFAULT 1)");
// Pools belong to a server by the server column, which has no NOCASE collation, so the name passed
// to loadServer must be spelled exactly as stored here; poolKey is what member rows use to find
// their pool.
const archdb::PlatformTable pools(
    "CREATE TABLE IF NOT EXISTS simDfmResourcePool (server TEXT NOT NULL, poolId INTEGER NOT NULL, "
    "poolKey TEXT NOT NULL, name TEXT NOT NULL, totalSize INTEGER NOT NULL DEFAULT 0, "
    "usedSize INTEGER NOT NULL DEFAULT 0)");
// Members point at their pool by poolKey, not poolId; loadServer drops a member whose key matches
// no pool of the server.
const archdb::PlatformTable members(
    "CREATE TABLE IF NOT EXISTS simDfmPoolMember (server TEXT NOT NULL, poolKey TEXT NOT NULL, "
    "name TEXT NOT NULL, kind INTEGER NOT NULL, totalSize INTEGER NOT NULL DEFAULT 0, "
    "usedSize INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL DEFAULT '')");
// Vservers are grouped by pool name rather than pool key, and loadServer keeps them in a map
// separate from the pools themselves.
const archdb::PlatformTable vservers(
    "CREATE TABLE IF NOT EXISTS simDfmPoolVserver (server TEXT NOT NULL, poolName TEXT NOT NULL, "
    "vserver TEXT NOT NULL)");
const archdb::PlatformTable vFilers(
    "CREATE TABLE IF NOT EXISTS simDfmVFiler (server TEXT NOT NULL, storageSystem TEXT NOT NULL, "
    "vFiler TEXT NOT NULL)");

// Binds the server name as the single text parameter and clears rows first, so a failed query
// leaves rows empty; true only when hostdb::query returns 0, and the error text is discarded.
bool rowsOf(const std::string& sql, const std::string& server, std::vector<archdb::DbRow>& rows) {
    std::string error;
    rows.clear();
    return hostdb::query(sql, {archdb::DbValue::text(server)}, rows, error) == 0;
}

}  // namespace

namespace dfmsim {

// Returns false only when the server query fails or finds no row; otherwise it resets the result
// and fills what it can. A later query that fails just leaves that part empty, and it still
// returns true. ORDER BY rowid keeps insertion order throughout.
bool loadServer(const std::string& name, DfmServer& server) {
    std::vector<archdb::DbRow> rows;
    if (!rowsOf("SELECT userName, dfmType FROM simDfmServer WHERE name = ?", name, rows) || rows.empty())
        return false;
    server = DfmServer{};
    server.user = rows[0][0].asText();
    server.dfmType = static_cast<int>(rows[0][1].asInt());
    if (rowsOf("SELECT poolId, poolKey, name, totalSize, usedSize FROM simDfmResourcePool WHERE server = ? "
               "ORDER BY rowid",
               name, rows))
        for (const archdb::DbRow& row : rows) {
            ResourcePoolInfo pool;
            pool.resourcePoolId = static_cast<int>(row[0].asInt());
            pool.resourcePoolKey = row[1].asText();
            pool.resourcePoolName = row[2].asText();
            pool.totalSize = row[3].asInt();
            pool.usedSize = row[4].asInt();
            server.resourcePools.push_back(pool);
        }
    if (rowsOf(
            "SELECT poolKey, name, kind, totalSize, usedSize, status FROM simDfmPoolMember WHERE server = ? "
            "ORDER BY rowid",
            name, rows))
        for (const archdb::DbRow& row : rows)
            for (ResourcePoolInfo& pool : server.resourcePools)
                if (pool.resourcePoolKey == row[0].asText()) {
                    ResourcePoolMemberInfo member;
                    member.name = row[1].asText();
                    member.kind = static_cast<int>(row[2].asInt());
                    member.totalSize = row[3].asInt();
                    member.usedSize = row[4].asInt();
                    member.status = row[5].asText();
                    pool.members.push_back(member);
                }
    if (rowsOf("SELECT poolName, vserver FROM simDfmPoolVserver WHERE server = ? ORDER BY rowid", name, rows))
        for (const archdb::DbRow& row : rows)
            server.vserversByPool[row[0].asText()].push_back(row[1].asText());
    if (rowsOf("SELECT storageSystem, vFiler FROM simDfmVFiler WHERE server = ? ORDER BY rowid", name, rows))
        for (const archdb::DbRow& row : rows)
            server.vFilersByStorageSystem[row[0].asText()].push_back(row[1].asText());
    return true;
}

}  // namespace dfmsim
