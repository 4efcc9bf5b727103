/*
 * Declares the archive manager's tables and indexes and opens its database. archmgrTableDecls and
 * archmgrNameIndexes list what archdb::openDatabase is given. archmgrOpenDatabase adds indexes on
 * copy id columns, opens the database, and then uses the thread's connection to make sure the
 * holder policy row exists. The holder is read before anything is written, so an insert runs only
 * when the row is missing.
 */
#include "core/DbSchema.h"

#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/APP_Zonera.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMMountPath.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSet.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "db/DbConnection.h"

// The declarations are built anew on each call and handed unchanged to archdb::openDatabase by
// archmgrOpenDatabase.
std::vector<archdb::TableDecl> archmgrTableDecls() {
    return {
        ArchGroup_family::tableDecl(),
        ArchGroupCopy_family::tableDecl(),
        APP_Client_family::tableDecl(),
        APP_Zonera_family::tableDecl(),
        APP_Application_family::tableDecl(),
        APP_CustomCalendar_family::tableDecl(),
        APP_AppToDataPath_family::tableDecl(),
        App_CloudVendorRegion_family::tableDecl(),
        SMControlHost_family::tableDecl(),
        SMRelation_family::tableDecl(),
        SMRelationNode_family::tableDecl(),
        SMRelationNodeInfo_family::tableDecl(),
        SMCopyToRelationMap_family::tableDecl(),
        SMDataSet_family::tableDecl(),
        SMDataSetToSubClientMap_family::tableDecl(),
        JMBkpAtmptStats_family::tableDecl(),
        JMJobSnapshotStats_family::tableDecl(),
        JMJobSnapDeferredCatalogStats_family::tableDecl(),
        IdxSIDBSubStore_family::tableDecl(),
        ArchAgingRule_family::tableDecl(),
        ArchAgingRuleExtended_family::tableDecl(),
        ArchSelectiveCopy_family::tableDecl(),
        ArchCopyMediaRefreshProp_family::tableDecl(),
        ArchTask_family::tableDecl(),
        ArchCopyToGlobalPolicy_family::tableDecl(),
        ArchGroupControlHost_family::tableDecl(),
        ArchMaterializeSnapshotProp_family::tableDecl(),
        ArchDeferredCatalogProp_family::tableDecl(),
        MMLibrary_family::tableDecl(),
        MMDrivePool_family::tableDecl(),
        MMSpareGroup_family::tableDecl(),
        MMDataPath_family::tableDecl(),
        MMMountPath_family::tableDecl(),
        MMSDSStoragePool_family::tableDecl(),
        MMDeviceController_family::tableDecl(),
    };
}

// The name columns that lookups and clash checks search, so that those stay fast as tables grow.
std::vector<archdb::IndexDecl> archmgrNameIndexes() {
    // Each entry names a table and its indexed columns. The copy entry pairs archGroupId with
    // name, which matches a lookup of a copy's name within its policy, as getArchGroupCopyInfo's
    // where clause does.
    return {
        {"archGroup", "name", "name"},
        {"archGroupCopy", "archGroupId, name", "name"},
        {"MMLibrary", "AliasName", "AliasName"},
        {"App_CloudVendorRegion", "RegionName", "RegionName"},
        {"SMControlHost", "SMHostName", "SMHostName"},
    };
}

int archmgrOpenDatabase(const char* path, std::string* error) {
    // Besides the names: the rules and data paths of a copy, read for every copy of every policy.
    std::vector<archdb::IndexDecl> indexes = archmgrNameIndexes();
    // These two-field declarations come after the name indexes; they index archAgingRule,
    // archAgingRuleExtended and MMDataPath by their copy column.
    indexes.insert(
        indexes.end(),
        {{"archAgingRule", "copyId"}, {"archAgingRuleExtended", "copyId"}, {"MMDataPath", "CopyId"}});
    // A null path is passed as "". Any nonzero code ends the call before a connection is taken,
    // with openDatabase's own text in `error`.
    int rc = archdb::openDatabase(path ? path : "", archmgrTableDecls(), indexes, error);
    if (rc != 0) return rc;
    int code = 0;
    std::string err;
    // The thread's connection after opening. When it cannot be had, its code is the answer and its
    // text goes to `error`.
    archdb::Connection* conn = archdb::threadConnection(code, err);
    if (!conn) {
        if (error) *error = err;
        return code;
    }
    // Only a database without it is written to: opening one that has it takes no write lock.
    std::vector<archdb::DbRow> holder;
    // kHolderPolicyId is bound as a parameter. A query failure returns the query's code, with its
    // text in `error`.
    rc = archdb::query(*conn, "SELECT 1 FROM archGroup WHERE id = ?", {archdb::DbValue::integer(kHolderPolicyId)},
                       holder, err);
    if (rc != 0) {
        if (error) *error = err;
        return rc;
    }
    // Any row with the holder id counts as the holder, whatever its name or other columns hold.
    if (!holder.empty()) return 0;
    // The NOT EXISTS condition repeats the check inside the insert itself, so a row written after
    // the read is not inserted a second time, and the insert then changes nothing. The holder gets
    // defaultCopy 0, and exec's code is the answer.
    return conn->exec("INSERT INTO archGroup (id, defaultCopy, name, description) SELECT " +
                          std::to_string(kHolderPolicyId) +
                          ", 0, 'No storage policy', 'Holds the subclients that belong to no storage policy' "
                          "WHERE NOT EXISTS (SELECT 1 FROM archGroup WHERE id = " +
                          std::to_string(kHolderPolicyId) + ")",
                      error);
}
