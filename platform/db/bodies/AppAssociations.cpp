// Stand-ins of the procedures that list the application entities associated with storage policies and
// copies: the policies' application subsets (for the backup copy and for the deferred catalog) and the
// entities that policies and copies include and exclude.
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

// Subset type of archGroupAppSubset rows.
constexpr int kBackupCopySubset = 1;
constexpr int kDeferredCatalogSubset = 2;

// The names of an entity's chain, joined onto the alias X of a row with clientId, appTypeId, instanceId,
// backupSetId and subclient columns.
std::string nameJoins(const char* subclientColumn) {
    return std::string(
               " LEFT JOIN APP_Client C ON C.id = X.clientId LEFT JOIN APP_bNYType T ON T.type = X.appTypeId "
               "LEFT JOIN APP_InstanceName I ON I.id = X.instanceId LEFT JOIN APP_BackupSetName B ON B.id = "
               "X.backupSetId LEFT JOIN APP_Application A ON A.id = X.") +
           subclientColumn;
}

const char* const kNameOrder = " ORDER BY C.name, T.name, I.name, B.name, A.subclientName";

// The level of the deepest positive id: 7 subclient, 6 backup set, 5 instance, 4 agent type, 3 client.
std::string levelOf(const char* subclientColumn) {
    return std::string("CASE WHEN X.") + subclientColumn +
           " > 0 THEN 7 WHEN X.backupSetId > 0 THEN 6 WHEN X.instanceId > 0 THEN 5 WHEN X.appTypeId > 0 THEN "
           "4 WHEN X.clientId > 0 THEN 3 ELSE 0 END";
}

int subsetView(BodyCall& call, const char* name, int subsetType) {
    if (int rc = checkInputCount(call, name, 4)) return rc;
    // Client group rows come first. A row of a client or below shows when the user may see the client, a row
    // of a client group when the user may see the group.
    const std::string sql =
        "SELECT X.clientGroupId, COALESCE(G.name, ''), X.clientId, COALESCE(C.name, ''), "
        "COALESCE(C.net_hostname, ''), X.appTypeId, COALESCE(T.name, ''), X.instanceId, COALESCE(I.name, "
        "''), X.backupSetId, COALESCE(B.name, ''), X.subclientId, COALESCE(A.subclientName, ''), X.include, "
        "X.exclude, 0, X.isHidden FROM archGroupAppSubset X LEFT JOIN APP_ClientGroup G ON G.id = "
        "X.clientGroupId" +
        nameJoins("subclientId") +
        " WHERE X.archGroupId = ?1 AND X.subsetType = " + std::to_string(subsetType) +
        " AND ((X.clientId > 0 AND " + userMaySee(2, {{kClientEntity, "X.clientId"}}) +
        ") OR (X.clientId <= 0 AND " + userMaySee(2, {{kClientGroupEntity, "X.clientGroupId"}}) + "))" +
        " ORDER BY X.clientId > 0, G.name, C.name, T.name, I.name, B.name, A.subclientName";
    return run(call, sql, {call.inputs[0], call.inputs[3]}, &call.rows);
}

int subsetForBackupCopy(BodyCall& call) {
    return subsetView(call, "archGroupAppSubsetForBackupCopyNewView", kBackupCopySubset);
}

int subsetForDeferredCatalog(BodyCall& call) {
    return subsetView(call, "archGroupAppSubsetForDeferredCatalogNewView", kDeferredCatalogSubset);
}

// The subset type a request's type value chooses: 1 the backup copy, anything else the deferred catalog.
DbValue subsetTypeOf(const DbValue& typeValue) {
    return DbValue::integer(typeValue.asInt() == 1 ? kBackupCopySubset : kDeferredCatalogSubset);
}

const char* const kIncludedColumns =
    "SELECT X.clientId, COALESCE(C.name, ''), X.appTypeId, COALESCE(T.name, ''), X.instanceId, "
    "COALESCE(I.name, ''), X.backupSetId, COALESCE(B.name, ''), ";

// The request text is for the database to read; these bodies need nothing from it.
int copyIncluded(BodyCall& call) {
    if (int rc = checkInputCount(call, "archCopyAppIncludedEntities", 3)) return rc;
    const std::string sql = std::string(kIncludedColumns) +
                            "X.subClientId, COALESCE(A.subclientName, ''), 1, 0, " + levelOf("subClientId") +
                            " FROM ArchCopyToApp X" + nameJoins("subClientId") +
                            " WHERE X.copyId = ?1 AND (?2 <= 0 OR EXISTS (SELECT 1 FROM archGroupCopy WHERE "
                            "id = X.copyId AND archGroupId = ?2))" +
                            kNameOrder;
    return run(call, sql, {call.inputs[0], call.inputs[1]}, &call.rows);
}

int groupIncluded(BodyCall& call) {
    if (int rc = checkInputCount(call, "archGroupAppIncludedEntities", 3)) return rc;
    const std::string sql =
        std::string(kIncludedColumns) +
        "X.subclientId, COALESCE(A.subclientName, ''), X.include, X.exclude, " + levelOf("subclientId") +
        " FROM archGroupAppSubset X" + nameJoins("subclientId") +
        " WHERE X.archGroupId = ?1 AND X.subsetType = ?2 AND X.include <> 0 AND X.clientId > 0" + kNameOrder;
    return run(call, sql, {call.inputs[0], subsetTypeOf(call.inputs[1])}, &call.rows);
}

// An excluded subclient with its chain of names, from the subclient's own row.
const char* const kExcludedColumns =
    "SELECT X.clientGroupId, COALESCE(G.name, ''), A.clientId, COALESCE(C.name, ''), A.appTypeId, "
    "COALESCE(T.name, ''), A.instance, COALESCE(I.name, ''), A.backupSet, COALESCE(B.name, ''), A.id, "
    "A.subclientName";
const char* const kExcludedJoins =
    " JOIN APP_Application A ON A.id = X.subclientId LEFT JOIN APP_ClientGroup G ON G.id = X.clientGroupId "
    "LEFT JOIN APP_Client C ON C.id = A.clientId LEFT JOIN APP_bNYType T ON T.type = A.appTypeId LEFT JOIN "
    "APP_InstanceName I ON I.id = A.instance LEFT JOIN APP_BackupSetName B ON B.id = A.backupSet";

int copyExcluded(BodyCall& call) {
    if (int rc = checkInputCount(call, "archCopyAppExcludedEntities", 3)) return rc;
    const std::string sql = std::string(kExcludedColumns) + " FROM archCopyAppExclusion X" + kExcludedJoins +
                            " WHERE X.copyId = ?1 AND (?2 <= 0 OR EXISTS (SELECT 1 FROM archGroupCopy WHERE "
                            "id = X.copyId AND archGroupId = ?2))" +
                            kNameOrder;
    return run(call, sql, {call.inputs[0], call.inputs[1]}, &call.rows);
}

int groupExcluded(BodyCall& call) {
    if (int rc = checkInputCount(call, "archGroupAppExcludedEntities", 3)) return rc;
    const std::string sql = std::string(kExcludedColumns) + " FROM archGroupAppSubset X" + kExcludedJoins +
                            " WHERE X.archGroupId = ?1 AND X.subsetType = ?2 AND X.exclude <> 0 AND "
                            "X.subclientId > 0" +
                            kNameOrder;
    return run(call, sql, {call.inputs[0], subsetTypeOf(call.inputs[1])}, &call.rows);
}

const BodyRegistrar backupCopySubset("archGroupAppSubsetForBackupCopyNewView", subsetForBackupCopy);
const BodyRegistrar deferredCatalogSubset("archGroupAppSubsetForDeferredCatalogNewView",
                                          subsetForDeferredCatalog);
const BodyRegistrar copyIncludedEntities("archCopyAppIncludedEntities", copyIncluded);
const BodyRegistrar groupIncludedEntities("archGroupAppIncludedEntities", groupIncluded);
const BodyRegistrar copyExcludedEntities("archCopyAppExcludedEntities", copyExcluded);
const BodyRegistrar groupExcludedEntities("archGroupAppExcludedEntities", groupExcluded);

}  // namespace
}  // namespace archdb
