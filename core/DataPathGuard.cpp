#include "core/DataPathGuard.h"

#include <set>
#include <utility>
#include <vector>

#include "core/CommitGuard.h"
#include "db/DBtable.h"
#include "db/DbConnection.h"
#include "host/log/EvDebug.h"
#include "rules/DataPathParts.h"

namespace {

constexpr long long kInvalidDataPath = 0x23000c09;
constexpr long long kPairTaken = kDataPathPairTaken;
constexpr long long kNoDefaultPath = 0x2300068e;
constexpr int kDefaultPath = 0x1, kSiloPath = 0x8;

// The paths and pins written since the transaction began, noted by the connection's own triggers: a path
// by its id and its copy before and after, a pin by the path it names (and that path's copy, when there is
// one). A path is noted when it is added or removed or when what the guard tests of it changes (its copy,
// parts or default mark), not when only its settings do. The notes are the transaction's: a rollback takes
// them back.
const std::vector<const char*> kNotes = {
    "CREATE TEMP TABLE IF NOT EXISTS data_path_guard_notes(dataPathId INTEGER, copyId INTEGER)",
    "CREATE TEMP TRIGGER IF NOT EXISTS data_path_guard_path_added AFTER INSERT ON main.MMDataPath BEGIN "
    "INSERT INTO data_path_guard_notes VALUES (NEW.DataPathId, NEW.CopyId); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS data_path_guard_path_changed AFTER UPDATE ON main.MMDataPath WHEN "
    "OLD.DataPathId IS NOT NEW.DataPathId OR OLD.CopyId IS NOT NEW.CopyId OR OLD.DrivePoolId IS NOT "
    "NEW.DrivePoolId OR OLD.HostClientId IS NOT NEW.HostClientId OR OLD.SpareGroupId IS NOT NEW.SpareGroupId "
    "OR (OLD.Flag & 1) IS NOT (NEW.Flag & 1) BEGIN "
    "INSERT INTO data_path_guard_notes VALUES (OLD.DataPathId, OLD.CopyId), (NEW.DataPathId, NEW.CopyId); "
    "END",
    "CREATE TEMP TRIGGER IF NOT EXISTS data_path_guard_path_removed AFTER DELETE ON main.MMDataPath BEGIN "
    "INSERT INTO data_path_guard_notes VALUES (OLD.DataPathId, OLD.CopyId); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS data_path_guard_pin_added AFTER INSERT ON main.APP_AppToDataPath "
    "BEGIN INSERT INTO data_path_guard_notes VALUES (NEW.dataPathId, (SELECT CopyId FROM main.MMDataPath "
    "WHERE DataPathId = NEW.dataPathId)); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS data_path_guard_pin_changed AFTER UPDATE ON main.APP_AppToDataPath "
    "WHEN OLD.dataPathId IS NOT NEW.dataPathId BEGIN INSERT INTO data_path_guard_notes VALUES "
    "(NEW.dataPathId, (SELECT CopyId FROM main.MMDataPath WHERE DataPathId = NEW.dataPathId)); END",
};

using commitguard::readNumbers;

// The refusal of one copy's paths: "" when they hold.
struct CopyRefusal {
    long long code = 0;
    std::string why;
};

CopyRefusal copyRefusal(archdb::Connection& conn, long long copyId) {
    std::vector<std::vector<long long>> copy, paths;
    if (!readNumbers(conn, "SELECT id FROM main.archGroupCopy WHERE id = ?", {copyId}, copy))
        return {kInvalidDataPath, "the copy cannot be read"};
    if (copy.empty()) return {};  // a copy that is gone has no paths to hold
    if (!readNumbers(conn,
                     "SELECT DataPathId, DrivePoolId, HostClientId, SpareGroupId, Flag FROM main.MMDataPath "
                     "WHERE CopyId = ? ORDER BY DataPathId",
                     {copyId}, paths))
        return {kInvalidDataPath, "its data paths cannot be read"};
    EvDebug log;
    std::set<std::pair<long long, long long>> pairs;
    int defaults = 0;
    size_t siloPaths = 0;
    for (const std::vector<long long>& path : paths) {
        const int pathId = static_cast<int>(path[0]), drivePoolId = static_cast<int>(path[1]);
        const int clientId = static_cast<int>(path[2]), spareGroupId = static_cast<int>(path[3]);
        if (!rules::dataPathPartsBelong(log, rules::libraryOfDrivePool(drivePoolId), clientId, drivePoolId,
                                        spareGroupId))
            return {kInvalidDataPath, "the parts of data path [" + std::to_string(pathId) +
                                          "] do not belong together: drive pool [" +
                                          std::to_string(drivePoolId) + "], media agent [" +
                                          std::to_string(clientId) + "], spare group [" +
                                          std::to_string(spareGroupId) + "]"};
        if (!pairs.insert({drivePoolId, spareGroupId}).second)
            return {kPairTaken, "a second data path [" + std::to_string(pathId) + "] on drive pool [" +
                                    std::to_string(drivePoolId) + "] and spare group [" +
                                    std::to_string(spareGroupId) + "]"};
        if (path[4] & kDefaultPath) ++defaults;
        if (path[4] & kSiloPath) ++siloPaths;
    }
    // A SILO copy's paths are all SILO data paths, of which none is the default.
    if (defaults != 1 && !(siloPaths > 0 && siloPaths == paths.size() && defaults == 0))
        return {kNoDefaultPath,
                std::to_string(defaults) + " default data paths among " + std::to_string(paths.size())};
    return {};
}

std::string copyName(archdb::Connection& conn, long long copyId) {
    sqlite3_stmt* stmt = nullptr;
    std::string error, name;
    if (conn.acquire("SELECT name FROM main.archGroupCopy WHERE id = ?", &stmt, error) != SQLITE_OK)
        return name;
    sqlite3_bind_int64(stmt, 1, copyId);
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    conn.release(stmt);
    return name;
}

// The refusal of the paths the transaction touched, and in `copyNamed` the name of the copy it names.
long long guardRefusal(std::string& refusal, std::string& copyNamed) {
    archdb::Connection* conn = commitguard::connection();
    if (!conn) return 0;
    std::vector<std::vector<long long>> copies, pins;
    if (!readNumbers(
            *conn,
            "SELECT DISTINCT copyId FROM temp.data_path_guard_notes WHERE copyId IS NOT NULL ORDER BY "
            "copyId",
            {}, copies))
        return 0;  // nothing noted: a database without data paths
    for (const std::vector<long long>& copy : copies) {
        const CopyRefusal refused = copyRefusal(*conn, copy[0]);
        if (refused.code == 0) continue;
        copyNamed = copyName(*conn, copy[0]);
        refusal = "Copy [" + copyNamed + "] (" + std::to_string(copy[0]) + "): " + refused.why;
        return refused.code;
    }
    if (!readNumbers(
            *conn,
            "SELECT DISTINCT n.dataPathId FROM temp.data_path_guard_notes n WHERE EXISTS (SELECT 1 FROM "
            "main.APP_AppToDataPath p WHERE p.dataPathId = n.dataPathId) AND NOT EXISTS (SELECT 1 "
            "FROM main.MMDataPath d WHERE d.DataPathId = n.dataPathId) ORDER BY n.dataPathId",
            {}, pins))
        return 0;
    if (!pins.empty()) {
        refusal = "a subclient is pinned to data path [" + std::to_string(pins[0][0]) + "], which is gone";
        return kInvalidDataPath;
    }
    return 0;
}

}  // namespace

void dataPathNotesBegun(archdb::Connection& conn) {
    commitguard::beginNotes(conn, "data_path_guard_", kNotes, "data_path_guard_notes");
}

long long dataPathGuardRefusal(std::string& refusal, std::string& copyNamed) {
    return guardRefusal(refusal, copyNamed);
}
