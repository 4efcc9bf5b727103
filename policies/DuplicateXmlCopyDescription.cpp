/*
 * Builds the description of an existing storage policy copy that a duplicate export carries.
 * buildCopyDescription reads the copy's rows in a fixed order: the client hosting its default data
 * path, the data path, library, spare group, drive pool, the flag words, the aging rule and last
 * the deduplication store. It stops at the first row it cannot read and returns false. Each
 * data-path-based lookup goes through firstRow, which fills the copy id and the default-path bit
 * into its condition. The library's alias name is read once and reused as the library name of the
 * spare group and the drive pool.
 */
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archAgingRule.h"
#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "policies/DuplicateXml.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

namespace duplicatexml {
namespace {

// The bit of the data path's flag that firstRow tests with (flag & 0x1) > 0.
constexpr int kDefaultDataPath = 0x1;
constexpr int kStoreOperationNewCopy = 3;

// The first row of a table under a condition on the copy id and the default-path bit.
template <class Binding>
int firstRow(Binding& table, const char* condition, int copyId) {
    table.setIsolationType(4);
    // The condition must hold two %d, copy id first and then the bit: for copy 7, "copyId = %d AND
    // (flag & %d) > 0" becomes "copyId = 7 AND (flag & 1) > 0".
    table.setWhere(condition, copyId, kDefaultDataPath);
    return getOneRow(&table, false, -1, 0);
}

// Always false, so a caller can return its result; the table's own error text for rc goes to
// rules::reportUnreadableRow.
bool unreadable(EvArchMgrXML& handler, const DBtable& table, const char* name, int rc) {
    rules::reportUnreadableRow(handler, kTag, name, rc, table.getErrorStr(rc));
    return false;
}

// The store that deduplicates the copy, with the ZorozUdedes and paths of its sub-stores.
bool fillDedupeStore(EvArchMgrXML& handler, int copyId, App::DedupeStoreSettings& dedupe) {
    App::DedupeStoreDetails& store = dedupe.store.edit();
    // Every store described here carries operation kStoreOperationNewCopy.
    store.storeOperation.set(kStoreOperationNewCopy);

    MMGetSIDBStoreByCopy byCopy(nullptr);
    byCopy.setValues(copyId, 0, 0);
    int rc = getOneRow(&byCopy, false, -1, 0);
    // A failed store lookup answers with the procedure's rc and its error text.
    if (rc != 0) {
        handler.m_event.Error(kTag, "Error [%d] return from MMGetSIDBStoreByCopy for Copy Id [%d].", rc,
                              copyId);
        handler.m_errorCode = rc;
        handler.m_errorText = byCopy.getErrorStr(rc);
        return false;
    }
    const MMGetSIDBStoreByCopy_t& row = *byCopy.getDataPtr();
    store.copyName.set("new copy name");
    // Bit 0x2 of the store's o_flags becomes storeFlag2 as 1 or 0.
    store.storeFlags.edit().storeFlag2.set((row.o_flags & 0x2) != 0 ? 1 : 0);
    // The silo cache fields are set only for a positive count; otherwise both stay unset.
    if (row.o_silosInCache > 0) {
        store.keepSilosInCache.set(1);
        store.silosToKeepInCache.set(row.o_silosInCache);
    }
    store.siloRestoreZorozUdede.edit().clientName.set(row.o_siloRestoreMAName);
    store.siloRestoreClient.edit().clientName.set(row.o_siloRestoreClientName);

    MMGetSIDBStoreAndSubStoreInfo subStores(nullptr);
    subStores.setValues(row.o_SIDBStoreId, 0, 2);
    // One group per ZorozUdede name, in byte order of the names; sub-stores in the order they came.
    std::map<std::string, std::vector<App::AppSubStoreInfo>> byHost;
    int fetched = 0;
    // Each sub-store row goes under its host's name. Rows on hosts "b", "a", "b" give group "a"
    // with the second row and group "b" with the first and third.
    while ((rc = getNextRow(&subStores, &fetched, -1, 0)) == 0) {
        const MMGetSIDBStoreAndSubStoreInfo_t& sub = *subStores.getDataPtr();
        App::AppSubStoreInfo info;
        info.accessPath.edit().path.set(sub.o_Path);
        info.diskFreeThresholdMB.set(sub.o_DiskFreeThresholdMB);
        info.diskFreeWarningThresholdMB.set(sub.o_DiskFreeWarningThreshholdMB);
        byHost[sub.o_ClientName].push_back(std::move(info));
    }
    // A return of 100 ends the rows normally. Any other code fails with the 0x50000012 text in the
    // handler's locale, and no host group is written.
    if (rc != 100) {
        handler.m_event.Error(kTag, " Error in getting result from MMGetSIDBStoreAndSubStoreInfo Proc [%d]",
                              rc);
        char text[1024] = "";
        EvGetLocText(0x50000012, text, sizeof text, handler.m_localeId);
        handler.m_errorCode = 0x50000012;
        handler.m_errorText = text;
        return false;
    }
    // Each group becomes one host entry, and its sub-stores are moved in.
    for (auto& [name, list] : byHost) {
        App::AppSIDBMAInfo& host = dedupe.zorozUdedes.add();
        host.zorozUdede.edit().clientName.set(name);
        host.subStores.edit() = std::move(list);
    }
    return true;
}

}  // namespace

bool buildCopyDescription(EvArchMgrXML& handler, int copyId, App::StoragePolicyCopyInfo& copy) {
    APP_Client client(nullptr);
    int rc = firstRow(
        client, "id IN (select HostClientId from MMDataPath where CopyId = %d AND (flag & %d) > 0) ", copyId);
    if (rc != 0) return unreadable(handler, client, "APP_Client", rc);
    copy.zorozUdede.edit().clientName.set(client.getDataPtr()->name);

    MMDataPath path(nullptr);
    rc = firstRow(path, "copyId = %d AND (flag & %d) > 0 ", copyId);
    if (rc != 0) return unreadable(handler, path, "MMDataPath", rc);
    copy.hardwareCompression.set(path.getDataPtr()->IsHardwareCompressed);

    MMLibrary library(nullptr);
    rc = firstRow(
        library,
        "LibraryId = (select MP.LibraryId from MMDataPath DP, MMMasterPool MP, MMDrivePool DVP where "
        "DP.CopyId = %d AND (DP.flag & %d) > 0 AND DP.DrivePoolId = DVP.DrivePoolId AND "
        "DVP.MasterPoolId = MP.MasterPoolId)",
        copyId);
    if (rc != 0) return unreadable(handler, library, "MMLibrary", rc);
    const std::string libraryName = library.getDataPtr()->AliasName;
    copy.library.edit().libraryName.set(libraryName);

    MMSpareGroup spare(nullptr);
    rc = firstRow(
        spare,
        "SpareGroupId IN (select SpareGroupId from MMDataPath where CopyId = %d  AND (flag & %d) > 0 "
        "AND SpareGroupId <> 0)",
        copyId);
    // A copy without a spare group (rc 100) is not an error: the spare group name is left "" and
    // the library name is still set.
    if (rc != 0 && rc != 100) return unreadable(handler, spare, "MMSpareGroup", rc);
    copy.spareMediaGroup.edit().spareMediaGroupName.set(rc == 0 ? spare.getDataPtr()->SpareGroupName : "");
    copy.spareMediaGroup.edit().libraryName.set(libraryName);

    MMDrivePool pool(nullptr);
    rc = firstRow(pool,
                  "DrivePoolId = (select DrivePoolId from MMDataPath where CopyId = %d AND (flag & %d) > 0 )",
                  copyId);
    if (rc != 0) return unreadable(handler, pool, "MMDrivePool", rc);
    copy.drivePool.edit().drivePoolName.set(pool.getDataPtr()->DrivePoolName);
    copy.drivePool.edit().libraryName.set(libraryName);

    // The converters record their own errors; the export goes on without them.
    App::StoragePolicyCopyFlags* copyFlags = &copy.copyFlags.edit();
    handler.setArchiveGroupCopyFlags(copyFlags, copyId);
    App::DedupeFlags* dedupeFlags = &copy.dedupeFlags.edit();
    handler.setDedupFlags(dedupeFlags, copyId);

    ArchAgingRule aging(nullptr);
    aging.setIsolationType(4);
    aging.setWhere("copyId = %d", copyId);
    // The aging rule is read by copy id alone, without the default-path bit.
    rc = getOneRow(&aging, false, -1, 0);
    if (rc != 0) return unreadable(handler, aging, "ArchAgingRule", rc);
    const ArchAgingRule_t& rule = *aging.getDataPtr();
    App::RetentionRules& retention = copy.retentionRules.edit();
    // rules::writeFlagFields spreads the rule's flag word over the retention flag fields listed in
    // kRetentionFlagFields.
    rules::writeFlagFields(rules::kRetentionFlagFields, static_cast<std::uint32_t>(rule.flags),
                           retention.flags.edit());
    retention.retentionDays.set(rule.retentionDays);
    retention.retentionCycles.set(rule.fullCycles);
    retention.archiverRetentionDays.set(rule.archiverRetDays);
    retention.retentionJobs.set(rule.retentionJobs);
    App::RetentionRuleStart& start = retention.ruleStart.edit();
    start.weekStart.set(rule.weekStart);
    start.monthStart.set(rule.monthStart);
    start.yearStart.set(rule.yearStart);

    // The dedupe store comes last, so its result is the result of the whole description.
    return fillDedupeStore(handler, copyId, copy.dedupeStore.edit());
}

}  // namespace duplicatexml
