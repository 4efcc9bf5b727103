// Copies of storage policies: create, update, the policy's default copies and the active state.
#include <set>
#include <vector>

#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

namespace {

constexpr std::size_t kCopyNameSize = sizeof(ArchGroupCopy_t::name);
constexpr int kMediaRefreshFlag = 0x2000000;
constexpr int kSelectiveCopyType = 2;
constexpr int kSealStoreTaskType = 1;

// 0 when no other copy of the policy has the name (in any case), kDuplicateName when one has, else the
// database's code with its text in `error`.
int copyNameTaken(int archGroupId, const std::string& name, int exceptId, DBtran* tran, std::string& error) {
    ArchGroupCopy copies(tran);
    copies.setIsolationType(4);
    copies.setWhere("archGroupId = %d AND name = '%s' AND id <> %d", archGroupId, name.c_str(), exceptId);
    int rc = getOneRow(&copies, false, -1, 0);
    if (rc == 0) return amresult::kDuplicateName;
    if (rc == 100) return 0;
    error = copies.getErrorStr(rc);
    return rc;
}

// Whether making `sourceId` the source of `copyId` closes a circle: walking the sources from `sourceId`
// reaches `copyId`. 0 no, kCircularSource yes, else the database's code.
int sourceClosesCircle(int copyId, int sourceId, DBtran* tran, std::string& error) {
    std::set<int> seen;
    for (int id = sourceId; id > 0 && seen.insert(id).second;) {
        if (id == copyId) return amresult::kCircularSource;
        ArchGroupCopy_t row;
        int rc = managers::readCopyRow(id, row, tran, error);
        if (rc == 100) return 0;
        if (rc) return rc;
        id = row.sourceCopyId;
    }
    return 0;
}

void fillTask(ArchTask_t& row, const ArchTask_t& task) {
    row = task;
    row.id = 0;
}

// Inserts or updates the copy's media-refresh settings.
int writeMediaRefresh(int copyId, int flags, int daysAfterWritten, int daysBeforeAged, int percentage,
                      DBtran* tran, std::string& error) {
    ArchCopyMediaRefreshProp stored(tran);
    stored.setIsolationType(4);
    stored.setWhere("copyId = %d", copyId);
    int rc = getOneRow(&stored, false, -1, 0);
    if (rc == 0) {
        ArchCopyMediaRefreshProp update(tran);
        update.setWhere("copyId = %d", copyId);
        rc = update.rowUpdate("flags = %d, daysAfterWritten = %d, daysBeforeAged = %d, percentage = %d",
                              flags, daysAfterWritten, daysBeforeAged, percentage);
        if (rc) error = update.getErrorStr(rc);
        return rc;
    }
    if (rc != 100) {
        error = stored.getErrorStr(rc);
        return rc;
    }
    ArchCopyMediaRefreshProp insert(tran);
    ArchCopyMediaRefreshProp_t& row = *insert.getDataPtr();
    row.copyId = copyId;
    row.flags = flags;
    row.daysAfterWritten = daysAfterWritten;
    row.daysBeforeAged = daysBeforeAged;
    row.percentage = percentage;
    rc = insert.rowInsert(false);
    if (rc) error = insert.getErrorStr(rc);
    return rc;
}

// Inserts or updates the copy's selective-copy rule.
int writeSelectiveCopy(int copyId, int selectionType, int numPeriod, int dayNumber, long long startTime,
                       DBtran* tran, std::string& error) {
    ArchSelectiveCopy stored(tran);
    stored.setIsolationType(4);
    stored.setWhere("copyId = %d", copyId);
    int rc = getOneRow(&stored, false, -1, 0);
    if (rc == 0) {
        ArchSelectiveCopy update(tran);
        update.setWhere("copyId = %d", copyId);
        rc = update.rowUpdate("type = %d, numPeriod = %d, dayNumber = %d", selectionType, numPeriod,
                              dayNumber);
        if (rc) error = update.getErrorStr(rc);
        return rc;
    }
    if (rc != 100) {
        error = stored.getErrorStr(rc);
        return rc;
    }
    ArchSelectiveCopy insert(tran);
    ArchSelectiveCopy_t& row = *insert.getDataPtr();
    row.copyId = copyId;
    row.type = selectionType;
    row.numPeriod = numPeriod;
    row.dayNumber = dayNumber;
    row.startPeriod = startTime > 0 ? startTime : 0;
    rc = insert.rowInsert(false);
    if (rc) error = insert.getErrorStr(rc);
    return rc;
}

}  // namespace

int ArchiveManagerKH::createArchGroupCopy(CreateArchGroupCopyArgs_t* args, CreateArchGroupCopyRet_t* ret,
                                          std::string, bool) {
    if (int forced; managers::forcedManagerResult("createArchGroupCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ret->copyId = 0;
    ret->errorText.clear();
    auto refuse = [&](int code, std::string text) {
        ret->errorText = text;
        return fail(code, std::move(text));
    };
    if (args->name.empty() || !managers::fitsColumn(args->name, kCopyNameSize))
        return refuse(amresult::kInvalidArgument, "The copy name is empty or longer than " +
                                                      std::to_string(kCopyNameSize - 1) + " characters");
    const int policyId = static_cast<int>(args->archGroupId);
    DBtran* tran = args->transaction;
    ArchGroup_t policy;
    std::string error;
    int rc = managers::readPolicyRow(policyId, policy, tran, error);
    if (rc == 100)
        return refuse(amresult::kPolicyNotFound,
                      "Storage policy [" + std::to_string(policyId) + "] does not exist");
    if (rc) return refuse(amresult::kDbError, "Reading the storage policy failed: " + error);
    rc = copyNameTaken(policyId, args->name, 0, tran, error);
    if (rc == amresult::kDuplicateName)
        return refuse(
            rc, "Storage policy [" + std::string(policy.name) + "] has a copy named [" + args->name + "]");
    if (rc) return refuse(amresult::kDbError, "Reading the copies failed: " + error);
    if (args->sourceCopyId > 0) {
        ArchGroupCopy_t source;
        rc = managers::readCopyRow(static_cast<int>(args->sourceCopyId), source, tran, error);
        if (rc == 100 || (rc == 0 && source.archGroupId != policyId))
            return refuse(amresult::kCopyNotFound, "The source copy is not a copy of the storage policy");
        if (rc) return refuse(amresult::kDbError, "Reading the source copy failed: " + error);
    }

    // The copy comes with all its rows or with none of them.
    DBtran local;
    if ((rc = local.startTran()))
        return refuse(amresult::kDbError,
                      std::string("Starting a transaction failed: ") + local.getErrorStr(rc));
    int taskId = 0;
    if (args->task.type == kSealStoreTaskType) {
        ArchTask task(tran);
        fillTask(*task.getDataPtr(), args->task);
        if ((rc = task.rowInsert(false)))
            return refuse(amresult::kDbError,
                          std::string("Inserting the task failed: ") + task.getErrorStr(rc));
        taskId = task.getDataPtr()->id;
    }
    // A new copy comes last in the policy's copy precedence.
    ArchGroupCopy siblings(tran);
    siblings.setWhere("archGroupId = %d", policyId);
    std::vector<ArchGroupCopy_t> siblingRows;
    if ((rc = managers::readRows(siblings, siblingRows)))
        return refuse(amresult::kDbError,
                      std::string("Reading the copies failed: ") + siblings.getErrorStr(rc));
    int precedence = 1;
    for (const ArchGroupCopy_t& sibling : siblingRows) precedence = std::max(precedence, sibling.copy + 1);

    ArchGroupCopy copy(tran);
    ArchGroupCopy_t& row = *copy.getDataPtr();
    row.archGroupId = policyId;
    row.copy = precedence;
    managers::setFixedText(row.name, sizeof row.name, args->name);
    managers::setHeapText(row.description, args->description);
    row.flags = static_cast<int>(args->flags);
    row.dedupeFlags = static_cast<int>(args->dedupeFlags);
    row.extendedFlags = args->extendedFlags;
    row.maxMultiplex = args->maxMultiplex;
    row.isActive = args->isActive;
    row.type = static_cast<int>(args->type);
    row.startTime = args->startTime;
    row.endTime = args->endTime;
    row.waitForIfOffline = args->waitForIfOffline;
    row.waitForIfBusy = args->waitForIfBusy;
    row.archCheckStartTime = args->archCheckStartTime;
    row.sourceCopyId = static_cast<int>(args->sourceCopyId);
    row.delayedDays = static_cast<int>(args->delayedDays);
    row.maxStreamNum = static_cast<int>(args->maxStreamNum);
    row.archCheckValidPeriod = args->archCheckValidPeriod;
    row.archCheckValidPeriodType = args->archCheckValidPeriodType;
    row.calendarId = args->calendarId;
    row.encType = args->encType;
    row.encKeyLen = args->encKeyLen;
    row.isSnapCopy = args->isSnapCopy;
    row.isMirrorCopy = args->isMirrorCopy;
    row.NWWriteSpeed = args->NWWriteSpeed;
    row.siloAppId = args->siloAppId;
    row.nDataInstance = args->nDataInstance;
    row.blockCacheValidDays = args->blockCacheValidDays;
    row.maxCacheDBSizeMB = args->maxCacheDBSizeMB;
    row.sealStoreTaskId = taskId;
    if ((rc = copy.rowInsert(false)))
        return refuse(amresult::kDbError, std::string("Inserting the copy failed: ") + copy.getErrorStr(rc));
    const int copyId = row.id;

    if (args->type == kSelectiveCopyType &&
        (rc = writeSelectiveCopy(copyId, static_cast<int>(args->selectionType),
                                 static_cast<int>(args->numPeriod), static_cast<int>(args->dayNumber),
                                 args->startTime, tran, error)))
        return refuse(amresult::kDbError, "Storing the selective copy rule failed: " + error);
    if ((args->flags & kMediaRefreshFlag) &&
        (rc = writeMediaRefresh(copyId, args->mediaRefreshFlags, args->mediaRefreshDaysAfterWritten,
                                args->mediaRefreshDaysBeforeAged, args->mediaRefreshPercentage, tran, error)))
        return refuse(amresult::kDbError, "Storing the media refresh settings failed: " + error);
    if ((rc = local.commitTran()))
        return refuse(amresult::kDbError,
                      std::string("Committing the copy failed: ") + local.getErrorStr(rc));
    ret->copyId = copyId;
    return amresult::kOk;
}

int ArchiveManagerKH::updateArchGroupCopy(UpdateArchGroupCopyArgs_t* args, UpdateArchGroupCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("updateArchGroupCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    const int policyId = static_cast<int>(args->archGroupId);
    const int copyId = static_cast<int>(args->copyId);
    DBtran* tran = args->transaction;
    std::string error;
    ArchGroup_t policy;
    int rc = managers::readPolicyRow(policyId, policy, tran, error);
    if (rc == 100)
        return fail(amresult::kPolicyNotFound,
                    "Storage policy [" + std::to_string(policyId) + "] does not exist");
    if (rc) return dbFail("Reading the storage policy failed", rc, error.c_str());
    ArchGroupCopy_t old;
    rc = managers::readCopyRow(copyId, old, tran, error);
    if (rc == 100 || (rc == 0 && old.archGroupId != policyId))
        return fail(amresult::kCopyNotFound, "Copy [" + std::to_string(copyId) +
                                                 "] is not a copy of storage policy [" +
                                                 std::to_string(policyId) + "]");
    if (rc) return dbFail("Reading the copy failed", rc, error.c_str());

    const std::string name = args->name.empty() ? std::string(old.name) : args->name;
    if (!managers::fitsColumn(name, kCopyNameSize))
        return fail(amresult::kInvalidArgument,
                    "The copy name is longer than " + std::to_string(kCopyNameSize - 1) + " characters");
    rc = copyNameTaken(policyId, name, copyId, tran, error);
    if (rc == amresult::kDuplicateName)
        return fail(rc, "Storage policy [" + std::string(policy.name) + "] has a copy named [" + name + "]");
    if (rc) return dbFail("Reading the copies failed", rc, error.c_str());
    const int sourceId = static_cast<int>(args->sourceCopyId);
    if (sourceId > 0 && sourceId != old.sourceCopyId) {
        ArchGroupCopy_t source;
        rc = sourceId == copyId ? 100 : managers::readCopyRow(sourceId, source, tran, error);
        if (rc == 100 || (rc == 0 && source.archGroupId != policyId))
            return fail(amresult::kCopyNotFound, "The source copy is not another copy of the storage policy");
        if (rc) return dbFail("Reading the source copy failed", rc, error.c_str());
        rc = sourceClosesCircle(copyId, sourceId, tran, error);
        if (rc == amresult::kCircularSource) return fail(rc, "Copies would copy from each other in a circle");
        if (rc) return dbFail("Reading the source copies failed", rc, error.c_str());
    }

    DBtran local;
    if ((rc = local.startTran())) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    int taskId = old.sealStoreTaskId;
    if (args->task.type == kSealStoreTaskType) {
        ArchTask existing(tran);
        existing.setWhere("id = %d", taskId);
        rc = taskId > 0 ? getOneRow(&existing, false, -1, 0) : 100;
        if (rc == 0) {
            const ArchTask_t& t = args->task;
            ArchTask update(tran);
            update.setWhere("id = %d", taskId);
            rc = update.rowUpdate(
                "type = %d, flags = %d, active = %d, periodType = %d, numPeriod = %d, dayNumber = %d, "
                "dataSizeGB = %lld, lastEvent = '%s', nextEvent = '%s', percentCorruptLimit = %d",
                t.type, t.flags, t.active, t.periodType, t.numPeriod, t.dayNumber, t.dataSizeGB,
                t.lastEvent.toString(false).c_str(), t.nextEvent.toString(false).c_str(),
                t.percentCorruptLimit);
            if (rc) error = update.getErrorStr(rc);
        } else if (rc == 100) {
            ArchTask insert(tran);
            fillTask(*insert.getDataPtr(), args->task);
            rc = insert.rowInsert(false);
            if (rc == 0)
                taskId = insert.getDataPtr()->id;
            else
                error = insert.getErrorStr(rc);
        } else {
            error = existing.getErrorStr(rc);
        }
        if (rc) return dbFail("Storing the seal-store task failed", rc, error.c_str());
    }

    ArchGroupCopy copy(tran);
    copy.setWhere("id = %d", copyId);
    rc = copy.rowUpdate(
        "name = '%s', flags = %d, dedupeFlags = %d, extendedFlags = %lld, isActive = %d, isSnapCopy = %d, "
        "isMirrorCopy = %d, type = %d, startTime = %lld, endTime = %lld, maxMultiplex = %d, "
        "waitForIfOffline = %d, waitForIfBusy = %d, archCheckStartTime = %lld, sourceCopyId = %d, "
        "delayedDays = %d, maxStreamNum = %d, archCheckValidPeriod = %d, archCheckValidPeriodType = %d, "
        "calendarId = %d, encType = %d, encKeyLen = %d, siloAppId = %d, nDataInstance = %d, NWWriteSpeed = "
        "%d, "
        "blockCacheValidDays = %d, maxCacheDBSizeMB = %d, sealStoreTaskId = %d",
        name.c_str(), static_cast<int>(args->flags), static_cast<int>(args->dedupeFlags), args->extendedFlags,
        args->isActive, args->isSnapCopy, args->isMirrorCopy, static_cast<int>(args->type), args->startTime,
        static_cast<long long>(args->endTime), args->maxMultiplex, args->waitForIfOffline,
        args->waitForIfBusy, args->archCheckStartTime, sourceId, static_cast<int>(args->delayedDays),
        static_cast<int>(args->maxStreamNum), args->archCheckValidPeriod, args->archCheckValidPeriodType,
        args->calendarId, args->encType, args->encKeyLen, args->siloAppId, args->nDataInstance,
        args->NWWriteSpeed, args->blockCacheValidDays, args->maxCacheDBSizeMB, taskId);
    if (rc == 0 && args->descriptionChanged)
        rc = copy.rowUpdate("description = '%s'", args->description.c_str());
    if (rc) return dbFail("Updating the copy failed", rc, copy.getErrorStr(rc));
    if (args->type == kSelectiveCopyType &&
        (rc = writeSelectiveCopy(copyId, static_cast<int>(args->selectionType),
                                 static_cast<int>(args->numPeriod), static_cast<int>(args->dayNumber),
                                 args->startTime, tran, error)))
        return dbFail("Storing the selective copy rule failed", rc, error.c_str());
    if ((args->flags & kMediaRefreshFlag) &&
        (rc = writeMediaRefresh(copyId, args->mediaRefreshFlags, args->mediaRefreshDaysAfterWritten,
                                args->mediaRefreshDaysBeforeAged, args->mediaRefreshPercentage, tran, error)))
        return dbFail("Storing the media refresh settings failed", rc, error.c_str());
    if ((rc = local.commitTran())) return dbFail("Committing the copy failed", rc, local.getErrorStr(rc));

    ret->archGroup = policy;
    ret->oldCopy = old;
    if ((rc = managers::readCopyRow(copyId, ret->newCopy, tran, error)))
        return dbFail("Reading the updated copy failed", rc, error.c_str());
    ArchSelectiveCopy selective(tran);
    selective.setIsolationType(4);
    selective.setWhere("copyId = %d", copyId);
    rc = getOneRow(&selective, false, -1, 0);
    ret->selectiveCopy = rc == 0 ? *selective.getDataPtr() : ArchSelectiveCopy_t();
    if (rc != 0 && rc != 100)
        return dbFail("Reading the selective copy rule failed", rc, selective.getErrorStr(rc));
    return amresult::kOk;
}

namespace {

// Makes the copy the policy's default copy or default snapshot copy (`column`).
int setPolicyDefault(const SetPrimaryCopyArgs_t& args, const char* assignment, bool snapshot,
                     std::string& error, int& dbCode) {
    const int policyId = static_cast<int>(args.archGroupId);
    const int copyId = static_cast<int>(args.copyId);
    DBtran* tran = args.transaction;
    // With no transaction from the caller the change is the client's own transaction.
    DBtran local;
    if ((dbCode = local.startTran())) {
        error = local.getErrorStr(dbCode);
        return amresult::kDbError;
    }
    ArchGroup_t policy;
    int rc = managers::readPolicyRow(policyId, policy, tran, error);
    if (rc == 100) {
        error = "Storage policy [" + std::to_string(policyId) + "] does not exist";
        return amresult::kPolicyNotFound;
    }
    if (rc) return dbCode = rc, amresult::kDbError;
    ArchGroupCopy_t copy;
    rc = managers::readCopyRow(copyId, copy, tran, error);
    if (rc == 100 || (rc == 0 && copy.archGroupId != policyId)) {
        error = "Copy [" + std::to_string(copyId) + "] is not a copy of storage policy [" +
                std::to_string(policyId) + "]";
        return amresult::kCopyNotFound;
    }
    if (rc) return dbCode = rc, amresult::kDbError;
    if (snapshot && !copy.isSnapCopy) {
        error = "Copy [" + std::string(copy.name) + "] is not a snapshot copy";
        return amresult::kInvalidArgument;
    }
    ArchGroup update(tran);
    update.setWhere("id = %d", policyId);
    if ((rc = update.rowUpdate(assignment, copyId))) {
        error = update.getErrorStr(rc);
        return dbCode = rc, amresult::kDbError;
    }
    if ((rc = local.commitTran())) {
        error = local.getErrorStr(rc);
        return dbCode = rc, amresult::kDbError;
    }
    return amresult::kOk;
}

}  // namespace

int ArchiveManagerKH::setPrimaryCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("setPrimaryCopy", forced)) return forced;
    if (!args) return fail(amresult::kInvalidArgument, "No argument record");
    std::string error;
    int dbCode = 0;
    int rc = setPolicyDefault(*args, "defaultCopy = %d", false, error, dbCode);
    if (ret) ret->errorText = rc ? error : std::string();
    return rc ? fail(rc, error) : rc;
}

int ArchiveManagerKH::setPrimarySnapCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("setPrimarySnapCopy", forced)) return forced;
    if (!args) return fail(amresult::kInvalidArgument, "No argument record");
    std::string error;
    int dbCode = 0;
    int rc = setPolicyDefault(*args, "defaultSnapCopy = %d", true, error, dbCode);
    if (ret) ret->errorText = rc ? error : std::string();
    return rc ? fail(rc, error) : rc;
}

int ArchiveManagerKH::setAGCopyActive(int archGroupId, int copyId, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("setAGCopyActive", forced)) return forced;
    ArchGroupCopy_t copy;
    std::string error;
    int rc = managers::readCopyRow(copyId, copy, tran, error);
    if (rc == 100 || (rc == 0 && copy.archGroupId != archGroupId))
        return fail(amresult::kCopyNotFound, "Copy [" + std::to_string(copyId) +
                                                 "] is not a copy of storage policy [" +
                                                 std::to_string(archGroupId) + "]");
    if (rc) return dbFail("Reading the copy failed", rc, error.c_str());
    ArchGroupCopy update(tran);
    update.setWhere("id = %d", copyId);
    if ((rc = update.rowUpdate("isActive = %d", 1)))
        return dbFail("Updating the copy failed", rc, update.getErrorStr(rc));
    return amresult::kOk;
}
