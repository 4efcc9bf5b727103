#include "StoredState.h"

#include <set>
#include <sstream>
#include <vector>

#include "ExampleRuns.h"

namespace {

// Each query answers one line for each row that breaks the rule it checks.
const char* const kRuleQueries[] = {
    "SELECT 'policy ' || g.id || ' has no default copy of its own' FROM archGroup g WHERE g.id <> 1 AND NOT "
    "EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = g.defaultCopy AND c.archGroupId = g.id) ORDER BY "
    "g.id",

    "SELECT 'copy ' || c.id || ' has no data path' FROM archGroupCopy c WHERE NOT EXISTS (SELECT 1 FROM "
    "MMDataPath d WHERE d.CopyId = c.id) ORDER BY c.id",

    "SELECT 'copy ' || CopyId || ' has ' || COUNT(*) || ' data paths on drive pool ' || DrivePoolId || ' and "
    "spare group ' || SpareGroupId FROM MMDataPath GROUP BY CopyId, DrivePoolId, SpareGroupId HAVING "
    "COUNT(*) "
    "> 1 ORDER BY CopyId, DrivePoolId, SpareGroupId",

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

}  // namespace

std::string storedStateBreaks(const std::filesystem::path& db) {
    std::vector<std::string> queries(std::begin(kRuleQueries), std::end(kRuleQueries));
    for (const Reference& r : kReferences) queries.push_back(referenceQuery(r));
    std::string breaks;
    for (const std::string& query : queries) breaks += queryRows(db, query + ";");
    return breaks;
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
