#include "StoredState.h"

#include <cstdio>
#include <set>
#include <sstream>
#include <vector>

#include "ExampleRuns.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "core/DbSchema.h"
#include "db/DbConnection.h"
#include "host/log/EvDebug.h"
#include "rules/DataPathParts.h"

namespace {

// Each query answers one line for each row that breaks the rule it checks.
const char* const kRuleQueries[] = {
    "SELECT 'policy ' || g.id || ' has no default copy of its own' FROM archGroup g WHERE g.id <> 1 AND NOT "
    "EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = g.defaultCopy AND c.archGroupId = g.id) ORDER BY "
    "g.id",

    // A policy's default copy is a backup copy and its default snapshot copy, when it has one, a snapshot
    // copy, each of its own.
    "SELECT 'policy ' || g.id || ' has default copy ' || g.defaultCopy || ', a snapshot copy' "
    "FROM archGroup g JOIN archGroupCopy c ON c.id = g.defaultCopy AND c.archGroupId = g.id "
    "WHERE g.id <> 1 AND c.isSnapCopy <> 0 ORDER BY g.id",

    "SELECT 'policy ' || g.id || ' has default snapshot copy ' || g.defaultSnapCopy || ', which is not a "
    "snapshot copy of its own' FROM archGroup g WHERE g.defaultSnapCopy > 0 AND NOT EXISTS (SELECT 1 FROM "
    "archGroupCopy c WHERE c.id = g.defaultSnapCopy AND c.archGroupId = g.id AND c.isSnapCopy = 1) ORDER BY "
    "g.id",

    "SELECT 'copy ' || c.id || ' has no data path' FROM archGroupCopy c WHERE NOT EXISTS (SELECT 1 FROM "
    "MMDataPath d WHERE d.CopyId = c.id) ORDER BY c.id",

    "SELECT 'copy ' || CopyId || ' has ' || COUNT(*) || ' data paths on drive pool ' || DrivePoolId || ' and "
    "spare group ' || SpareGroupId FROM MMDataPath GROUP BY CopyId, DrivePoolId, SpareGroupId HAVING "
    "COUNT(*) "
    "> 1 ORDER BY CopyId, DrivePoolId, SpareGroupId",

    // A copy's values lie in what its updates accept: its type synchronous (1, or 0 as made without one) or
    // selective (2), its active mark 0 or 1, its cipher and key length of one another, a selective copy with
    // its "Backup on and After" date; and a copy linked to a global policy carries the mark of that link.
    "SELECT 'copy ' || id || ' has type ' || type FROM archGroupCopy WHERE IFNULL(type, 0) NOT IN (0, 1, 2) "
    "ORDER BY id",
    "SELECT 'copy ' || id || ' has the active mark ' || isActive FROM archGroupCopy WHERE IFNULL(isActive, 0) "
    "NOT IN (0, 1) ORDER BY id",
    "SELECT 'selective copy ' || id || ' has no \"Backup on and After\" date' FROM archGroupCopy WHERE type = 2 "
    "AND IFNULL(startTime, 0) <= 0 ORDER BY id",
    "SELECT 'copy ' || id || ' has cipher ' || encType || ' with key length ' || encKeyLen FROM archGroupCopy "
    "WHERE NOT ((IFNULL(encType, 0) IN (0, 1, 7) OR (encType IN (2, 3, 4, 5) AND encKeyLen IN (128, 256)) OR "
    "(encType = 6 AND encKeyLen = 192) OR (encType = 8 AND encKeyLen = 256))) ORDER BY id",
    "SELECT 'copy ' || c.id || ' is linked to global policy ' || l.globalPolicyId || ' without its mark' FROM "
    "archGroupCopy c JOIN archCopyToGlobalPolicy l ON l.copyId = c.id WHERE (l.flags = 1 AND "
    "(IFNULL(c.dedupeFlags, 0) & 134217728) = 0) OR (l.flags = 2 AND (IFNULL(c.extendedFlags, 0) & 2) = 0) OR "
    "(l.flags = 4 AND (IFNULL(c.extendedFlags, 0) & 8192) = 0) ORDER BY c.id",
    // A source copy is another copy of the copy's own policy.
    "SELECT 'copy ' || c.id || ' takes its data from copy ' || c.sourceCopyId || ', not another copy of its "
    "policy' FROM archGroupCopy c WHERE IFNULL(c.sourceCopyId, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM "
    "archGroupCopy s WHERE s.id = c.sourceCopyId AND s.archGroupId = c.archGroupId AND s.id <> c.id) ORDER BY "
    "c.id",

    // A drive pool reaches its library through its master pool; a spare group belongs to one library, and
    // spare group 0 is none.
    "SELECT 'data path ' || DataPathId || ': drive pool ' || DrivePoolId || ' (library ' || "
    "IFNULL(poolLibrary, "
    "'none') || ') and spare group ' || SpareGroupId || ' (library ' || IFNULL(spareLibrary, 'none') || ') "
    "do "
    "not belong together' FROM (SELECT d.DataPathId, d.DrivePoolId, d.SpareGroupId, (SELECT m.LibraryId FROM "
    "MMDrivePool p JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId WHERE p.DrivePoolId = "
    "d.DrivePoolId) "
    "AS poolLibrary, (SELECT s.LibraryId FROM MMSpareGroup s WHERE s.SpareGroupId = d.SpareGroupId) AS "
    "spareLibrary FROM MMDataPath d) WHERE poolLibrary IS NULL OR (SpareGroupId <> 0 AND (spareLibrary IS "
    "NULL "
    "OR poolLibrary <> spareLibrary)) ORDER BY DataPathId",
};

// Which values of a column name a row: every one, or only those above 0, or all but 0.
enum class Names { kEvery, kAboveZero, kAllButZero };

// A column that names a row of another table.
struct Reference {
    const char* table;
    const char* column;
    Names names;
    const char* what;
    const char* targetTable;
    const char* targetColumn;
};
const Reference kReferences[] = {
    {"archStoragePoolClientGroup", "storagePoolId", Names::kEvery, "storage policy", "archGroup", "id"},
    // 0 is the key built into the server.
    {"archTwPwdMasterKey", "keyProviderId", Names::kAboveZero, "key provider", "ArchEncKeyProvider",
     "keyProviderId"},
    {"archTwPwdMasterKey", "newKeyProviderId", Names::kAboveZero, "key provider", "ArchEncKeyProvider",
     "keyProviderId"},
    {"archMiningProp", "archGroupId", Names::kEvery, "storage policy", "archGroup", "id"},
    {"archContentIndexingProp", "archGroupId", Names::kEvery, "storage policy", "archGroup", "id"},
    {"archContentIndexingProp", "cloudId", Names::kAllButZero, "content indexing cloud",
     "ContentIndexingCloud", "id"},
    // A source copy of 0 or less is none.
    {"archContentIndexingProp", "copyId", Names::kAboveZero, "copy", "archGroupCopy", "id"},
    {"archContentIndexingApp", "archGroupId", Names::kEvery, "storage policy", "archGroup", "id"},
    // An entry without a subclient stands for every subclient of what it names.
    {"archContentIndexingApp", "subclientId", Names::kAllButZero, "subclient", "APP_Application", "id"},
    {"APP_AppToDataPath", "componentNameId", Names::kEvery, "subclient", "APP_Application", "id"},
    {"APP_AppToDataPath", "dataPathId", Names::kEvery, "data path", "MMDataPath", "DataPathId"},
    {"MMDataPath", "CopyId", Names::kEvery, "copy", "archGroupCopy", "id"},
    {"archGroupCopy", "archGroupId", Names::kEvery, "storage policy", "archGroup", "id"},
    // 0 is none.
    {"archGroupCopy", "calendarId", Names::kAllButZero, "financial calendar", "APP_CustomCalendar", "id"},
    {"archGroup", "incrSP", Names::kAllButZero, "storage policy", "archGroup", "id"},
    {"archGroup", "logSP", Names::kAllButZero, "storage policy", "archGroup", "id"},
    {"APP_Application", "dataArchGrpID", Names::kEvery, "storage policy", "archGroup", "id"},
    {"APP_Application", "logArchGrpID", Names::kAllButZero, "storage policy", "archGroup", "id"},
    {"archCopyToGlobalPolicy", "copyId", Names::kEvery, "copy", "archGroupCopy", "id"},
    {"archCopyToGlobalPolicy", "globalPolicyId", Names::kEvery, "storage policy", "archGroup", "id"},
};

std::string referenceQuery(const Reference& r) {
    const std::string value = std::string("x.") + r.column;
    const std::string named = r.names == Names::kEvery       ? std::string("1")
                              : r.names == Names::kAboveZero ? value + " > 0"
                                                             : value + " <> 0";
    std::ostringstream sql;
    sql << "SELECT '" << r.table << "." << r.column << " ' || " << value << " || ' names no " << r.what
        << "' FROM " << r.table << " x WHERE " << named << " AND NOT EXISTS (SELECT 1 FROM " << r.targetTable
        << " t WHERE t." << r.targetColumn << " = " << value << ") ORDER BY x.rowid";
    return sql.str();
}

// The paths whose drive pool and spare group are of one library (the rule above names the others): their
// library, media agent, drive pool and spare group, each as the library's own data path rule takes them.
const char* const kPathsOfOneLibrary =
    "SELECT d.DataPathId, d.HostClientId, d.DrivePoolId, d.SpareGroupId FROM MMDataPath d "
    "JOIN MMDrivePool p ON p.DrivePoolId = d.DrivePoolId "
    "JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId "
    "WHERE d.SpareGroupId = 0 OR EXISTS (SELECT 1 FROM MMSpareGroup s WHERE s.SpareGroupId = d.SpareGroupId "
    "AND s.LibraryId = m.LibraryId) ORDER BY d.DataPathId;";

// One line for each such path whose parts do not pass that rule, such as a path through another drive
// pool's media agent. The rule reads the database through the library's own connection, which is closed
// again; what it logs goes to a folder of its own.
std::string pathPartBreaks(const std::filesystem::path& db) {
    const std::string paths = queryRows(db, kPathsOfOneLibrary);
    if (paths.empty()) return "";
    TempFolder logs;
    ScopedEnv logDir("ARCHMGR_LOG_DIR", logs.path().string());
    std::string error;
    if (archmgrOpenDatabase(db.c_str(), &error) != 0)
        return "the library does not open the database: " + error;
    std::string breaks;
    std::istringstream rows(paths);
    for (std::string row; std::getline(rows, row);) {
        int path = 0, mediaAgent = 0, drivePool = 0, spareGroup = 0;
        if (std::sscanf(row.c_str(), "%d|%d|%d|%d", &path, &mediaAgent, &drivePool, &spareGroup) != 4) {
            breaks += "the data path row [" + row + "] does not read\n";
            continue;
        }
        const int library = rules::libraryOfDrivePool(drivePool);
        EvDebug log;
        if (rules::dataPathPartsBelong(log, library, mediaAgent, drivePool, spareGroup)) continue;
        std::ostringstream line;
        line << "data path " << path << ": library " << library << ", media agent " << mediaAgent
             << ", drive pool " << drivePool << " and spare group " << spareGroup
             << " do not pass the data path rule\n";
        breaks += line.str();
    }
    archdb::closeThreadConnection();
    return breaks;
}

}  // namespace

std::string storedStateBreaks(const std::filesystem::path& db) {
    std::vector<std::string> queries(std::begin(kRuleQueries), std::end(kRuleQueries));
    for (const Reference& r : kReferences) queries.push_back(referenceQuery(r));
    std::string breaks;
    for (const std::string& query : queries) breaks += queryRows(db, query + ";");
    return breaks + pathPartBreaks(db);
}

std::string newBreaks(const std::string& before, const std::string& after) {
    std::set<std::string> held;
    std::istringstream was(before);
    for (std::string line; std::getline(was, line);) held.insert(line);
    std::string added;
    std::istringstream now(after);
    for (std::string line; std::getline(now, line);)
        if (!held.count(line)) added += line + "\n";
    return added;
}
