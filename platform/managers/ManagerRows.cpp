/*
 * Shared row helpers for the manager code: typed binding reads and deletes, raw SQL run on the
 * thread's host connection, and setters for fixed and heap text members. It also holds the
 * cascades that remove a copy and everything that names a policy. deleteCopyRows removes a copy in
 * a fixed order: subclient pins on its data paths, its storage services, its hanging rows, its
 * seal task, then its own tables, ending with the copy row. Each cascade stops at the first
 * non-zero code with the error text set and does not undo earlier deletes.
 */
#include "managers/ManagerRows.h"

#include <cstring>

#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "host/settings/HostTableAccess.h"
#include "managers/OwnedText.h"
#include "managers/tables/ArchCopyToKeyProvider.h"
#include "managers/tables/archCopyKeyPair.h"
#include "managers/tables/archCopySIDBStore.h"
#include "managers/tables/archCopyToApp.h"

namespace managers {
namespace {

template <class Binding>
int readById(Binding& binding, const char* condition, int id, typename Binding::Row& row,
             std::string& error) {
    binding.setIsolationType(4);
    binding.setWhere(condition, id);
    int rc = getOneRow(&binding, false, -1, 0);
    if (rc == 0) row = *binding.getDataPtr();
    if (rc != 0 && rc != 100) error = binding.getErrorStr(rc);
    return rc;
}

// Deletes the rows of the table whose `column` is `id`.
template <class Binding>
int deleteWhere(DBtran* tran, const char* condition, int id, std::string& error) {
    Binding binding(tran);
    binding.setWhere(condition, id);
    int rc = binding.rowDelete();
    // The error text is prefixed with the binding's table name, so a failed cascade step shows
    // which table refused.
    if (rc) error = std::string(binding.getTableName()) + ": " + binding.getErrorStr(rc);
    return rc;
}

// Runs each statement with the id as ?1 on the thread's connection, inside the caller's transaction.
int runForId(const std::vector<const char*>& statements, int id, std::string& error) {
    // The statements run in order and stop at the first failure, and the statements that already
    // ran are not undone here.
    for (const char* sql : statements)
        if (int rc = hostdb::execute(sql, {archdb::DbValue::integer(id)}, error)) return rc;
    return 0;
}

// The copy's storage service node, and the service itself with its datasets when no other copy has a node
// in it any more.
int deleteCopyStorageService(int copyId, std::string& error) {
    // The > 0 filter skips map rows without a node, and the node info rows go before the nodes
    // they belong to.
    static const std::vector<const char*> kNode = {
        "DELETE FROM SMRelationNodeInfo WHERE SMRelationNodeId IN (SELECT SMRelationNodeId FROM "
        "SMCopyToRelationMap WHERE ArchGroupCopyId = ?1 AND SMRelationNodeId > 0)",
        "DELETE FROM SMRelationNode WHERE SMRelationNodeId IN (SELECT SMRelationNodeId FROM "
        "SMCopyToRelationMap WHERE ArchGroupCopyId = ?1 AND SMRelationNodeId > 0)",
    };
    // The node info step reads SMRelationNode in its subquery, so it must run before the nodes are
    // deleted. The service row itself goes last.
    static const std::vector<const char*> kService = {
        "DELETE FROM SMDataSetToSubClientMap WHERE SMRelationId = ?1",
        "DELETE FROM SMDataSet WHERE SMRelationId = ?1",
        "DELETE FROM SMRelationNodeInfo WHERE SMRelationNodeId IN (SELECT SMRelationNodeId FROM "
        "SMRelationNode "
        "WHERE SMRelationId = ?1)",
        "DELETE FROM SMRelationNode WHERE SMRelationId = ?1",
        "DELETE FROM SMRelation WHERE SMRelationId = ?1",
    };
    std::vector<archdb::DbRow> lastOfService;
    // The last services are found before any delete. For example, if copy 5 maps to services 9 and
    // 12 and copy 6 also maps to 12, only service 9 is removed.
    int rc = hostdb::query(
        "SELECT DISTINCT SMRelationId FROM SMCopyToRelationMap WHERE ArchGroupCopyId = ?1 AND SMRelationId > "
        "0 "
        "AND SMRelationId NOT IN (SELECT SMRelationId FROM SMCopyToRelationMap WHERE ArchGroupCopyId <> ?1)",
        {archdb::DbValue::integer(copyId)}, lastOfService, error);
    // Both this query and kNode read SMCopyToRelationMap, so they run before deleteCopyRows
    // removes the copy's map rows.
    if (rc || (rc = runForId(kNode, copyId, error))) return rc;
    for (const archdb::DbRow& service : lastOfService)
        if ((rc = runForId(kService, static_cast<int>(service[0].asInt()), error))) return rc;
    return 0;
}

// What else names the copy: the rights on it, its properties and actions (entity type 2), its region map,
// schedules, streams and the record of what its media hold; settings of other rows that pointed at it
// fall back to none, and the media it used go back unassigned.
const std::vector<const char*> kCopyHangingRows = {
    "DELETE FROM secEntityRight WHERE entityType = 18 AND entityId = ?1",
    "DELETE FROM MMEntityProp WHERE EntityType = 2 AND EntityId = ?1",
    "DELETE FROM MMEntityAction WHERE EntityType = 2 AND EntityId = ?1",
    "DELETE FROM archCopyAppRegionMap WHERE copyId = ?1",
    "DELETE FROM TM_AssocEntity WHERE copyId = ?1",
    "DELETE FROM archStream WHERE archGroupCopyId = ?1",
    "DELETE FROM archCopyMedia WHERE copyId = ?1",
    "DELETE FROM archFileMedia WHERE copyId = ?1",
    "DELETE FROM MMCopyLastWriteLibrary WHERE CopyId = ?1",
    "UPDATE MMVolume SET CopyId = 0, IsActive = 0 WHERE CopyId = ?1",
    "UPDATE archCopyMediaRefreshProp SET targetCopyId = 0 WHERE targetCopyId = ?1",
    "UPDATE archMaterializeSnapshotProp SET sourceCopyId = 0 WHERE sourceCopyId = ?1",
    "UPDATE ArchDeferredCatalogProp SET sourceCopyId = 0 WHERE sourceCopyId = ?1",
    "UPDATE archContentIndexingProp SET copyId = 0 WHERE copyId = ?1",
};

}  // namespace

int deletePolicyHangingRows(int archGroupId, std::string& error) {
    // The rights on the policy, its properties and actions (entity type 1), its subclient, content
    // indexing, mining, entity extraction and schedule associations, its default backup-copy schedule and,
    // as a storage pool, the client groups it serves; a storage pool built on it keeps its disks.
    static const std::vector<const char*> kPolicyHangingRows = {
        "DELETE FROM secEntityRight WHERE entityType = 17 AND entityId = ?1",
        "DELETE FROM MMEntityProp WHERE EntityType = 1 AND EntityId = ?1",
        "DELETE FROM MMEntityAction WHERE EntityType = 1 AND EntityId = ?1",
        "DELETE FROM archGroupToApp WHERE archGroupId = ?1",
        "DELETE FROM archContentIndexingApp WHERE archGroupId = ?1",
        "DELETE FROM archContentIndexingProp WHERE archGroupId = ?1",
        "DELETE FROM archEntityExtractionApp WHERE archGroupId = ?1",
        "DELETE FROM archEntityExtractionClient WHERE archGroupId = ?1",
        "DELETE FROM archEntityExtractionEntity WHERE archGroupId = ?1",
        "DELETE FROM ArchSPEEAssoc WHERE archGroupId = ?1",
        "DELETE FROM archMiningProp WHERE archGroupId = ?1",
        "DELETE FROM archJobSnapOpPick WHERE archGroupId = ?1",
        "DELETE FROM SnapToTapeSchedule WHERE archGroupId = ?1",
        "DELETE FROM ERArchiveGroup WHERE archGroupId = ?1",
        "DELETE FROM TM_AssocEntity WHERE policyId = ?1",
        "DELETE FROM SMDataSetToSubClientMap WHERE ArchGroupId = ?1",
        "DELETE FROM archStoragePoolClientGroup WHERE storagePoolId = ?1",
        "UPDATE MMSDSStoragePool SET GDSPId = 0 WHERE GDSPId = ?1",
    };
    // The statements run in list order and stop at the first failure.
    return runForId(kPolicyHangingRows, archGroupId, error);
}

// 0 with the row, 100 when the policy id does not exist, else the code with its text.
int readPolicyRow(int archGroupId, ArchGroup_t& row, DBtran* tran, std::string& error) {
    ArchGroup policy(tran);
    policy.setWhere("id = %d", archGroupId);
    return readFirst(policy, row, error);
}

int readCopyRow(int copyId, ArchGroupCopy_t& row, DBtran* tran, std::string& error) {
    ArchGroupCopy copy(tran);
    copy.setWhere("id = %d", copyId);
    return readFirst(copy, row, error);
}

void setFixedText(char* member, std::size_t size, const std::string& text) {
    // The member is zero-filled and at most size - 1 bytes are copied, so the result stays
    // terminated. A longer text is cut: size 8 with "abcdefghij" stores "abcdefg".
    std::memset(member, 0, size);
    std::memcpy(member, text.data(), text.size() < size ? text.size() : size - 1);
}

void setHeapText(char*& member, const std::string& text) {
    // The old text is released first, and an empty text gets no new copy.
    freeOwnedText(member);
    if (!text.empty()) copyOwnedText(member, text.c_str());
}

int deleteCopyRows(const ArchGroupCopy_t& copy, DBtran* tran, std::string& error) {
    const int id = copy.id;
    // The subclients pinned to one of the copy's data paths go with the data path.
    MMDataPath paths(tran);
    paths.setWhere("CopyId = %d", id);
    std::vector<MMDataPath_t> pathRows;
    if (int rc = readRows(paths, pathRows)) {
        error = paths.getErrorStr(rc);
        return rc;
    }
    for (const MMDataPath_t& path : pathRows)
        if (int rc = deleteWhere<APP_AppToDataPath>(tran, "dataPathId = %d", path.DataPathId, error))
            return rc;

    int rc = 0;
    // The storage services and hanging rows go before SMCopyToRelationMap is cleared, because both
    // read the copy's map rows.
    if ((rc = deleteCopyStorageService(id, error)) || (rc = runForId(kCopyHangingRows, id, error))) return rc;
    // A seal-store task is deleted only when the copy names one with a positive id.
    if (copy.sealStoreTaskId > 0 &&
        (rc = deleteWhere<ArchTask>(tran, "id = %d", copy.sealStoreTaskId, error)))
        return rc;
    // The chain stops at the first failing table. The copy row comes last, so its dependents go
    // before it.
    if ((rc = deleteWhere<MMDataPath>(tran, "CopyId = %d", id, error)) ||
        (rc = deleteWhere<ArchAgingRule>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchAgingRuleExtended>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchSelectiveCopy>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchCopyMediaRefreshProp>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchCopyToGlobalPolicy>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<SMCopyToRelationMap>(tran, "ArchGroupCopyId = %d", id, error)) ||
        (rc = deleteWhere<archCopySIDBStore>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<archCopyToApp>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<archCopyKeyPair>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchCopyToKeyProvider>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchGroupCopy>(tran, "id = %d", id, error)))
        return rc;
    return 0;
}

}  // namespace managers
