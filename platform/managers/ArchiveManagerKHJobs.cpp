// Jobs and subclients of storage policies: forced full backups, snapshot jobs waiting for their catalog or
// their backup copy, deduplication-database backup subclients and archive jobs.
#include <set>
#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/APP_ForcedFullBackup.h"
#include "managers/tables/JMArchiveJob.h"
#include "messages/MediaManager/CheckForArchiveJobReq.h"

namespace {

// The states of a snapshot job that is picked for its catalog or its backup copy; a job whose disabled
// word has bit 0x1 is not picked whatever its state.
constexpr int kPickedStates[] = {101, 102, 103};
// Tested with & and set with |, so the other bits of the disabled word stay as they are: a word of
// 0x4 becomes 0x5 when the job is withdrawn.
constexpr int kDisabledBit = 0x1;
// An entity of this type in an archive job check names a storage policy through its
// storagePolicyId.
constexpr long long kPolicyEntityType = 17;

// Marks the subclients for a full next backup; a subclient marked already stays marked.
int markForFull(const std::vector<int>& appIds, DBtran* tran, std::string& error) {
    // Each subclient is looked up and marked on its own, so the first database error stops the
    // loop; the earlier inserts stay in the caller's transaction, which the callers here do not
    // commit after a failure.
    for (int appId : appIds) {
        APP_ForcedFullBackup marks(tran);
        marks.setIsolationType(4);
        marks.setWhere("appId = %d", appId);
        // Code 0 means a mark exists and 100 means none does; any other code is a database error,
        // returned with its text in error.
        int rc = getOneRow(&marks, false, -1, 0);
        if (rc == 0) continue;
        if (rc != 100) {
            error = marks.getErrorStr(rc);
            return rc;
        }
        APP_ForcedFullBackup insert(tran);
        insert.getDataPtr()->appId = appId;
        if ((rc = insert.rowInsert(false))) {
            error = insert.getErrorStr(rc);
            return rc;
        }
    }
    // An empty list marks nothing and returns 0.
    return 0;
}

}  // namespace

int ArchiveManagerKH::forceNextBackupAsFullByArchGroup(int archGroupId) {
    // A result forced under the method's name is returned before any database work, as in every
    // method of this file.
    if (int forced; managers::forcedManagerResult("forceNextBackupAsFullByArchGroup", forced)) return forced;
    DBtran tran;
    if (int rc = tran.startTran()) return dbFail("Starting a transaction failed", rc, tran.getErrorStr(rc));
    APP_Application apps(&tran);
    // Only subclients whose data policy is archGroupId are marked; a subclient that has it only as
    // its log policy is not.
    apps.setWhere("dataArchGrpID = %d", archGroupId);
    std::vector<APP_Application_t> rows;
    if (int rc = managers::readRows(apps, rows))
        return dbFail("Reading the subclients failed", rc, apps.getErrorStr(rc));
    std::vector<int> ids;
    for (const APP_Application_t& app : rows) ids.push_back(app.id);
    std::string error;
    // A policy with no subclients gives an empty list, and the call still commits and returns kOk.
    if (int rc = markForFull(ids, &tran, error))
        return dbFail("Marking the subclients failed", rc, error.c_str());
    if (int rc = tran.commitTran()) return dbFail("Committing the marks failed", rc, tran.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::forceNextBackupAsFullForSCList(const std::list<int>& subclientIds) {
    if (int forced; managers::forcedManagerResult("forceNextBackupAsFullForSCList", forced)) return forced;
    DBtran tran;
    if (int rc = tran.startTran()) return dbFail("Starting a transaction failed", rc, tran.getErrorStr(rc));
    std::vector<int> ids;
    // Every id is checked before anything is marked, so one unknown subclient fails the whole call
    // with kNoRow and no mark is written; a repeated id passes the check twice and reaches
    // markForFull twice.
    for (int id : subclientIds) {
        APP_Application app(&tran);
        app.setIsolationType(4);
        app.setWhere("id = %d", id);
        int rc = getOneRow(&app, false, -1, 0);
        if (rc == 100) return fail(amresult::kNoRow, "Subclient [" + std::to_string(id) + "] does not exist");
        if (rc) return dbFail("Reading a subclient failed", rc, app.getErrorStr(rc));
        ids.push_back(id);
    }
    std::string error;
    if (int rc = markForFull(ids, &tran, error))
        return dbFail("Marking the subclients failed", rc, error.c_str());
    if (int rc = tran.commitTran()) return dbFail("Committing the marks failed", rc, tran.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::disablePendingSnapsForCatalog(int appId, int archGroupId, bool& disabled, int reason,
                                                    int, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("disablePendingSnapsForCatalog", forced)) return forced;
    // disabled stays false unless the update below succeeds, so it is false on every error return.
    disabled = false;
    JMJobSnapDeferredCatalogStats jobs(tran);
    jobs.setWhere("appId = %d AND archGrpId = %d AND catalogStatus IN (%d, %d, %d) AND (disabled & %d) = 0",
                  appId, archGroupId, kPickedStates[0], kPickedStates[1], kPickedStates[2], kDisabledBit);
    std::vector<JMJobSnapDeferredCatalogStats_t> rows;
    if (int rc = managers::readRows(jobs, rows))
        return dbFail("Reading the snapshot jobs failed", rc, jobs.getErrorStr(rc));
    // The read only decides whether there is anything to withdraw, so disabled reports whether at
    // least one job matched.
    if (rows.empty()) return amresult::kOk;
    JMJobSnapDeferredCatalogStats update(tran);
    // The update uses the same condition as the read, so jobs whose bit is already set are left
    // alone and keep their earlier unPickReason.
    update.setWhere("appId = %d AND archGrpId = %d AND catalogStatus IN (%d, %d, %d) AND (disabled & %d) = 0",
                    appId, archGroupId, kPickedStates[0], kPickedStates[1], kPickedStates[2], kDisabledBit);
    // OR-ing sets bit 0x1 and keeps the other bits, and reason becomes the unPickReason of each
    // job withdrawn.
    if (int rc = update.rowUpdate("disabled = disabled | %d, unPickReason = %d", kDisabledBit, reason))
        return dbFail("Withdrawing the snapshot jobs failed", rc, update.getErrorStr(rc));
    disabled = true;
    return amresult::kOk;
}

int ArchiveManagerKH::hasJobsPendingMaterialize(int appId, int archGroupId, int& count, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("hasJobsPendingMaterialize", forced)) return forced;
    // count is 0 on every error return as well as when no job matches.
    count = 0;
    JMJobSnapshotStats jobs(tran);
    // The same picked states and disabled bit as disablePendingSnapsForCatalog, but matched on
    // materializationStatus; the jobs are only counted, never changed.
    jobs.setWhere(
        "appId = %d AND archGrpId = %d AND materializationStatus IN (%d, %d, %d) AND (disabled & %d) = 0",
        appId, archGroupId, kPickedStates[0], kPickedStates[1], kPickedStates[2], kDisabledBit);
    std::vector<JMJobSnapshotStats_t> rows;
    if (int rc = managers::readRows(jobs, rows))
        return dbFail("Reading the snapshot jobs failed", rc, jobs.getErrorStr(rc));
    count = static_cast<int>(rows.size());
    return amresult::kOk;
}

int ArchiveManagerKH::isArchGroupAssociatedToDDBSubclient(int archGroupId, bool& associated, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("isArchGroupAssociatedToDDBSubclient", forced))
        return forced;
    associated = false;
    // A deduplication database is backed up by the subclient its sub-store names.
    IdxSIDBSubStore subStores(tran);
    // Sub-stores whose backup subclient id is 0 or less are left out.
    subStores.setWhere("DDBSubClientId > %d", 0);
    std::vector<IdxSIDBSubStore_t> rows;
    if (int rc = managers::readRows(subStores, rows))
        return dbFail("Reading the sub-stores failed", rc, subStores.getErrorStr(rc));
    // The set drops repeated subclient ids, so each subclient is looked up once, in ascending
    // order.
    std::set<int> subclients;
    for (const IdxSIDBSubStore_t& row : rows) subclients.insert(row.DDBSubClientId);
    for (int id : subclients) {
        APP_Application app(tran);
        app.setIsolationType(4);
        // The policy counts if it is either the subclient's data policy or its log policy.
        app.setWhere("id = %d AND (dataArchGrpID = %d OR logArchGrpID = %d)", id, archGroupId, archGroupId);
        int rc = getOneRow(&app, false, -1, 0);
        // The first match ends the search; with no sub-stores or no match, associated stays false
        // and the result is kOk.
        if (rc == 0) {
            associated = true;
            return amresult::kOk;
        }
        if (rc != 100) return dbFail("Reading a subclient failed", rc, app.getErrorStr(rc));
    }
    return amresult::kOk;
}

int ArchiveManagerKH::archiveJobExistanceCheck(std::string& request, bool& exists) {
    if (int forced; managers::forcedManagerResult("archiveJobExistanceCheck", forced)) return forced;
    MediaManager::CheckForArchiveJobReq check;
    std::string parseError;
    // A request that cannot be parsed records kInvalidArgument through fail but returns 0, and
    // exists is left unchanged; 1 is returned only on success.
    if (check.unserialize(request, &parseError) != 0) {
        fail(amresult::kInvalidArgument, "The archive job check cannot be read: " + parseError);
        return 0;
    }
    // The policies named as policy entities, and the jobs listed.
    std::vector<std::pair<const char*, long long>> asks;
    // Each ask pairs a condition with one id; a policy entity with a non-positive storagePolicyId
    // adds nothing, and neither does a job with a non-positive jobId.
    for (const TwEntities::GenericEntity& entity : check.entities.get())
        if (entity.entityType.get() == kPolicyEntityType && entity.storagePolicyId.get() > 0)
            asks.emplace_back("archGrpId = %d", entity.storagePolicyId.get());
    for (const MediaManager::JobEntity& job : check.jobs.get())
        if (job.jobId.get() > 0) asks.emplace_back("jobId = %d", job.jobId.get());
    bool found = false;
    // All asks are run even after a match, so a database error in a later ask still fails the
    // call; with no asks at all, exists becomes false.
    for (const auto& [condition, id] : asks) {
        JMArchiveJob jobs(nullptr);
        // The id is narrowed to int to fit the %d of the condition.
        jobs.setWhere(condition, static_cast<int>(id));
        JMArchiveJob_t row;
        std::string error;
        int rc = managers::readFirst(jobs, row, error);
        // Codes 0 and 100 mean found and not found; any other code records the failure and returns
        // 0 without setting exists.
        if (rc != 0 && rc != 100) {
            dbFail("Reading the archive jobs failed", rc, error.c_str());
            return 0;
        }
        found = found || rc == 0;
    }
    exists = found;
    return 1;
}
