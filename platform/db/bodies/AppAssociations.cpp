// Stand-ins of the procedures that list the application entities associated with storage policies and
// copies. A policy's subset for its backup copy (snapshot to tape) or its deferred catalog is the set of
// its subclients stored in archGroupToApp; a copy's association is its selection in archCopyToApp, where
// one row takes a client, an agent type of it, an instance, a backup set or one subclient.
#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"

namespace archdb {
namespace {

using namespace body;

// archGroupToApp.assocType of the two subsets.
constexpr int kBackupCopySubset = 1;
constexpr int kDeferredCatalogSubset = 2;

// The subset a request's type value chooses: 1 the backup copy, anything else the deferred catalog.
DbValue subsetTypeOf(const DbValue& typeValue) {
    return num(typeValue.asInt() == 1 ? kBackupCopySubset : kDeferredCatalogSubset);
}

// A subclient A of the policy ?1 with the names of its chain and its client's first client group (G).
const char* const kPolicySubclients =
    " FROM APP_Application A LEFT JOIN APP_Client C ON C.id = A.clientId LEFT JOIN APP_bNYType T ON T.type = "
    "A.appTypeId LEFT JOIN APP_InstanceName I ON I.id = A.instance LEFT JOIN APP_BackupSetName B ON B.id = "
    "A.backupSet LEFT JOIN APP_ClientGroup G ON G.id = (SELECT MIN(clientGroupId) FROM APP_ClientGroupAssoc "
    "WHERE clientId = A.clientId) WHERE A.dataArchGrpID = ?1";
const char* const kNameOrder = " ORDER BY C.name, T.name, I.name, B.name, A.subclientName, A.id";
const char* const kInSubset =
    "EXISTS (SELECT 1 FROM archGroupToApp S WHERE S.archGroupId = ?1 AND S.appId = "
    "A.id AND S.assocType = ?2)";

// Every subclient of the policy that the user may see, marked included when the subset takes it and
// excluded when it does not; hidden when its backup set is.
int subsetView(BodyCall& call, const char* name, int subsetType) {
    if (int rc = expectInputs(call, name, 4)) return rc;
    const std::string inSubset = kInSubset;
    return run(call,
               "SELECT COALESCE(G.id, 0), COALESCE(G.name, ''), A.clientId, COALESCE(C.name, ''), "
               "COALESCE(C.net_hostname, ''), A.appTypeId, COALESCE(T.name, ''), A.instance, "
               "COALESCE(I.name, ''), A.backupSet, COALESCE(B.name, ''), A.id, A.subclientName, " +
                   inSubset + ", NOT " + inSubset + ", 7, (COALESCE(B.status, 0) & 64) <> 0" +
                   kPolicySubclients + " AND " + visibleTo(3, secrights::kClient, "A.clientId") + kNameOrder,
               {call.inputs[0], num(subsetType), call.inputs[3]}, &call.rows);
}

int subsetForBackupCopy(BodyCall& call) {
    return subsetView(call, "archGroupAppSubsetForBackupCopyNewView", kBackupCopySubset);
}

int subsetForDeferredCatalog(BodyCall& call) {
    return subsetView(call, "archGroupAppSubsetForDeferredCatalogNewView", kDeferredCatalogSubset);
}

// The request text is for the database to read; these bodies need nothing from it.
int groupIncluded(BodyCall& call) {
    if (int rc = expectInputs(call, "archGroupAppIncludedEntities", 3)) return rc;
    return run(call,
               "SELECT A.clientId, COALESCE(C.name, ''), A.appTypeId, COALESCE(T.name, ''), A.instance, "
               "COALESCE(I.name, ''), A.backupSet, COALESCE(B.name, ''), A.id, A.subclientName, 1, 0, 7" +
                   std::string(kPolicySubclients) + " AND " + kInSubset + kNameOrder,
               {call.inputs[0], subsetTypeOf(call.inputs[1])}, &call.rows);
}

const char* const kExcludedColumns =
    "SELECT COALESCE(G.id, 0), COALESCE(G.name, ''), A.clientId, COALESCE(C.name, ''), A.appTypeId, "
    "COALESCE(T.name, ''), A.instance, COALESCE(I.name, ''), A.backupSet, COALESCE(B.name, ''), A.id, "
    "A.subclientName";

int groupExcluded(BodyCall& call) {
    if (int rc = expectInputs(call, "archGroupAppExcludedEntities", 3)) return rc;
    return run(call, std::string(kExcludedColumns) + kPolicySubclients + " AND NOT " + kInSubset + kNameOrder,
               {call.inputs[0], subsetTypeOf(call.inputs[1])}, &call.rows);
}

// The copy ?1 of the policy ?2 (any policy when ?2 is 0 or less).
const char* const kCopyOfPolicy =
    "EXISTS (SELECT 1 FROM archGroupCopy WHERE id = ?1 AND (?2 <= 0 OR archGroupId = ?2))";

// Its selection rows, at the level of their deepest id.
int copyIncluded(BodyCall& call) {
    if (int rc = expectInputs(call, "archCopyAppIncludedEntities", 3)) return rc;
    return run(
        call,
        "SELECT X.clientId, COALESCE(C.name, ''), X.appTypeId, COALESCE(T.name, ''), X.instanceId, "
        "COALESCE(I.name, ''), X.backupSetId, COALESCE(B.name, ''), X.subClientId, "
        "COALESCE(A.subclientName, ''), 1, 0, CASE WHEN X.subClientId > 0 THEN 7 WHEN X.backupSetId > 0 "
        "THEN 6 WHEN X.instanceId > 0 THEN 5 WHEN X.appTypeId > 0 THEN 4 ELSE 3 END FROM archCopyToApp X "
        "LEFT JOIN APP_Client C ON C.id = X.clientId LEFT JOIN APP_bNYType T ON T.type = X.appTypeId "
        "LEFT JOIN APP_InstanceName I ON I.id = X.instanceId LEFT JOIN APP_BackupSetName B ON B.id = "
        "X.backupSetId LEFT JOIN APP_Application A ON A.id = X.subClientId WHERE X.copyId = ?1 AND "
        "X.clientId > 0 AND " +
            std::string(kCopyOfPolicy) + kNameOrder,
        {call.inputs[0], call.inputs[1]}, &call.rows);
}

// The subclients of the copy's policy that its selection leaves out; a copy without a selection takes
// every subclient and leaves none out.
int copyExcluded(BodyCall& call) {
    if (int rc = expectInputs(call, "archCopyAppExcludedEntities", 3)) return rc;
    std::vector<DbValue> binds{call.inputs[0], call.inputs[1]};
    int64_t policyId = 0;
    if (int rc = scalar(
            call, std::string("SELECT archGroupId FROM archGroupCopy WHERE id = ?1 AND ") + kCopyOfPolicy,
            binds, policyId))
        return rc;
    return run(
        call,
        std::string(kExcludedColumns) + kPolicySubclients +
            " AND EXISTS (SELECT 1 FROM archCopyToApp WHERE copyId = ?2 AND clientId > 0) AND NOT EXISTS "
            "(SELECT 1 FROM archCopyToApp X WHERE X.copyId = ?2 AND X.clientId = A.clientId AND "
            "(X.appTypeId = 0 OR X.appTypeId = A.appTypeId AND (X.instanceId = 0 OR X.instanceId = "
            "A.instance AND (X.backupSetId = 0 OR X.backupSetId = A.backupSet AND (X.subClientId = 0 "
            "OR X.subClientId = A.id)))))" +
            kNameOrder,
        {num(policyId), call.inputs[0]}, &call.rows);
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
