// Copies of storage policies: create, update, the policy's default copies and the active state.
#include <set>
#include <vector>

#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMSpareGroup.h"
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

// The column's size includes the terminating zero, so a name may have at most kCopyNameSize - 1
// characters, the limit the error texts quote.
constexpr std::size_t kCopyNameSize = sizeof(ArchGroupCopy_t::name);
// The bit of args->flags that asks for the copy's media-refresh row to be written.
constexpr int kMediaRefreshFlag = 0x2000000;
// The copy type whose selection rule is kept in archSelectiveCopy.
constexpr int kSelectiveCopyType = 2;
// The task type for which a seal-store task row is stored and linked from the copy.
constexpr int kSealStoreTaskType = 1;

// 0 when no other copy of the policy has the name (in any case), kDuplicateName when one has, else the
// database's code with its text in `error`.
int copyNameTaken(int archGroupId, const std::string& name, int exceptId, DBtran* tran, std::string& error) {
    ArchGroupCopy copies(tran);
    copies.setIsolationType(4);
    copies.setWhere("archGroupId = %d AND name = '%s' AND id <> %d", archGroupId, name.c_str(), exceptId);
    int rc = getOneRow(&copies, false, -1, 0);
    // Code 0 means a row matched, so another copy already holds the name. Code 100 means none did
    // and the name is free. exceptId keeps the copy being renamed from matching itself; creation
    // passes 0.
    if (rc == 0) return amresult::kDuplicateName;
    if (rc == 100) return 0;
    error = copies.getErrorStr(rc);
    return rc;
}

// Whether making `sourceId` the source of `copyId` closes a circle: walking the sources from `sourceId`
// reaches `copyId`. 0 no, kCircularSource yes, else the database's code.
int sourceClosesCircle(int copyId, int sourceId, DBtran* tran, std::string& error) {
    std::set<int> seen;
    // Starts at the proposed source and follows the sourceCopyId links. An id of 0 or below ends
    // the chain, and seen stops the walk at a loop among other copies that never passes through
    // copyId. Example: copyId 5 and sourceId 7, where copy 7's source is 3 and copy 3's source is
    // 5. The walk visits 7, then 3, then 5, and returns kCircularSource.
    for (int id = sourceId; id > 0 && seen.insert(id).second;) {
        if (id == copyId) return amresult::kCircularSource;
        ArchGroupCopy_t row;
        int rc = managers::readCopyRow(id, row, tran, error);
        // A copy missing from the database ends the chain without a circle.
        if (rc == 100) return 0;
        if (rc) return rc;
        id = row.sourceCopyId;
    }
    return 0;
}

void fillTask(ArchTask_t& row, const ArchTask_t& task) {
    row = task;
    // The id is cleared so that the insert gets a new id instead of reusing the caller's.
    row.id = 0;
}

// Writes the copy's row of a table that keeps one row per copy: the stored row gets the assignments, else
// the row that `fill` makes is inserted. 0, else the database's code with its text in `error`.
template <class Binding, class Fill, class... Values>
int writeCopyRow(int copyId, DBtran* tran, std::string& error, Fill fill, const char* assignments,
                 Values... values) {
    Binding stored(tran);
    stored.setWhere("copyId = %d", copyId);
    typename Binding::Row row;
    // Code 0 means the copy already has a row, which is then updated. Code 100 means it has none,
    // and one is inserted. Any other code is returned with its text in error.
    int rc = managers::readFirst(stored, row, error);
    if (rc == 0) {
        Binding update(tran);
        update.setWhere("copyId = %d", copyId);
        // Only the columns named in assignments change. Columns that fill sets on insert but
        // assignments leave out keep their stored values.
        if ((rc = update.rowUpdate(assignments, values...))) error = update.getErrorStr(rc);
        return rc;
    }
    if (rc != 100) return rc;
    Binding insert(tran);
    // copyId is set before fill runs, so fill only needs to set the rule's own columns.
    insert.getDataPtr()->copyId = copyId;
    fill(*insert.getDataPtr());
    if ((rc = insert.rowInsert(false))) error = insert.getErrorStr(rc);
    return rc;
}

int writeMediaRefresh(int copyId, int flags, int daysAfterWritten, int daysBeforeAged, int percentage,
                      DBtran* tran, std::string& error) {
    auto fill = [&](ArchCopyMediaRefreshProp_t& row) {
        row.flags = flags;
        row.daysAfterWritten = daysAfterWritten;
        row.daysBeforeAged = daysBeforeAged;
        row.percentage = percentage;
    };
    return writeCopyRow<ArchCopyMediaRefreshProp>(
        copyId, tran, error, fill, "flags = %d, daysAfterWritten = %d, daysBeforeAged = %d, percentage = %d",
        flags, daysAfterWritten, daysBeforeAged, percentage);
}

// A new rule's periods start at the copy's start time.
int writeSelectiveCopy(int copyId, int selectionType, int numPeriod, int dayNumber, long long startTime,
                       DBtran* tran, std::string& error) {
    auto fill = [&](ArchSelectiveCopy_t& row) {
        row.type = selectionType;
        row.numPeriod = numPeriod;
        row.dayNumber = dayNumber;
        // startPeriod is set only when the row is inserted, since the update's assignments leave
        // it out; an existing rule keeps its starting point. A start time of 0 or below starts the
        // periods at 0.
        row.startPeriod = startTime > 0 ? startTime : 0;
    };
    return writeCopyRow<ArchSelectiveCopy>(copyId, tran, error, fill,
                                           "type = %d, numPeriod = %d, dayNumber = %d", selectionType,
                                           numPeriod, dayNumber);
}

// Moves the copy's default data path to the drive pool (and its media agent) the update names (an id above
// 0) and sets its hardware compression. A new spare group is only checked here: the update worker moves
// the path to it once it has made sure that no other path of the copy has that drive pool and spare group.
// 0 when done or when the copy has no default data path; kInvalidArgument for a drive pool or spare group
// that does not exist, the database's code else.
int updateDefaultDataPath(int copyId, const UpdateArchGroupCopyArgs_t& args, DBtran* tran,
                          std::string& error) {
    MMDataPath paths(tran);
    paths.setIsolationType(4);
    // Flag bit 1 marks the copy's default data path; the first such row is taken.
    paths.setWhere("CopyId = %d AND (Flag & 1) = 1", copyId);
    int rc = getOneRow(&paths, false, -1, 0);
    // A copy without a default data path is not an error; nothing is changed.
    if (rc == 100) return 0;
    if (rc) {
        error = paths.getErrorStr(rc);
        return rc;
    }
    const MMDataPath_t path = *paths.getDataPtr();
    MMDataPath_t changed = path;
    // Any non-zero hwCompression is stored as 1.
    changed.IsHardwareCompressed = args.hwCompression != 0 ? 1 : 0;
    // A drive pool id of 0 or below, or the current pool's id, keeps the pool. A new pool also
    // brings its ClientId as the path's host, so the media agent follows the pool.
    if (args.drivePoolId > 0 && args.drivePoolId != path.DrivePoolId) {
        MMDrivePool pool(tran);
        pool.setWhere("DrivePoolId = %d", static_cast<int>(args.drivePoolId));
        if ((rc = getOneRow(&pool, false, -1, 0))) {
            error = rc == 100 ? "Drive pool [" + std::to_string(args.drivePoolId) + "] does not exist"
                              : pool.getErrorStr(rc);
            return rc == 100 ? amresult::kInvalidArgument : rc;
        }
        changed.DrivePoolId = pool.getDataPtr()->DrivePoolId;
        changed.HostClientId = pool.getDataPtr()->ClientId;
    }
    if (args.spareGroupId > 0 && args.spareGroupId != path.SpareGroupId) {
        MMSpareGroup group(tran);
        group.setWhere("SpareGroupId = %d", args.spareGroupId);
        if ((rc = getOneRow(&group, false, -1, 0))) {
            error = rc == 100 ? "Spare group [" + std::to_string(args.spareGroupId) + "] does not exist"
                              : group.getErrorStr(rc);
            return rc == 100 ? amresult::kInvalidArgument : rc;
        }
    }
    MMDataPath update(tran);
    update.setWhere("DataPathId = %d", path.DataPathId);
    // All three columns are written, even when none of them changed.
    rc = update.rowUpdate("DrivePoolId = %d, HostClientId = %d, IsHardwareCompressed = %d",
                          changed.DrivePoolId, changed.HostClientId, changed.IsHardwareCompressed);
    if (rc) error = update.getErrorStr(rc);
    return rc;
}

}  // namespace

int ArchiveManagerKH::createArchGroupCopy(CreateArchGroupCopyArgs_t* args, CreateArchGroupCopyRet_t* ret,
                                          std::string, bool) {
    if (int forced; managers::forcedManagerResult("createArchGroupCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ret->copyId = 0;
    ret->errorText.clear();
    // refuse puts the text in ret->errorText as well as in m_errorText, so the caller sees the
    // reason either way.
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
    int rc = policyRow(policyId, policy, tran);
    // policyRow has already chosen the code (kPolicyNotFound or kDbError) and the text; refuse
    // only copies them into ret.
    if (rc) return refuse(rc, m_errorText);
    rc = copyNameTaken(policyId, args->name, 0, tran, error);
    if (rc == amresult::kDuplicateName)
        return refuse(
            rc, "Storage policy [" + std::string(policy.name) + "] has a copy named [" + args->name + "]");
    // Any other non-zero code from copyNameTaken is the database's, reported as kDbError.
    if (rc) return refuse(amresult::kDbError, "Reading the copies failed: " + error);
    // A new copy has no id yet, so nothing can refer to it and no circle can form. The only check
    // is that a given source (an id above 0) is a copy of the same policy.
    if (args->sourceCopyId > 0) {
        ArchGroupCopy_t source;
        if ((rc = copyRow(policyId, static_cast<int>(args->sourceCopyId), source, tran)))
            return refuse(rc, m_errorText);
    }

    // The copy comes with all its rows or with none of them.
    DBtran local;
    if ((rc = local.startTran()))
        return refuse(amresult::kDbError,
                      std::string("Starting a transaction failed: ") + local.getErrorStr(rc));
    int taskId = 0;
    // Only a seal-store task is stored. For any other task type, taskId stays 0, which
    // lookupArchTask reads as no task.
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
    // Precedence is one above the highest number in use, and at least 1. Copies numbered 1, 2 and
    // 4 give 5, so gaps are not filled; a policy with no copies gives 1.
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
    // The insert leaves the new copy's id in the bound row, and the rule rows below are keyed by
    // it.
    const int copyId = row.id;

    // Only a selective copy (type 2) gets a rule row. The copy's start time also seeds the rule's
    // first period.
    if (args->type == kSelectiveCopyType &&
        (rc = writeSelectiveCopy(copyId, static_cast<int>(args->selectionType),
                                 static_cast<int>(args->numPeriod), static_cast<int>(args->dayNumber),
                                 args->startTime, tran, error)))
        return refuse(amresult::kDbError, "Storing the selective copy rule failed: " + error);
    // The media-refresh row is written only when the copy's flags carry kMediaRefreshFlag.
    if ((args->flags & kMediaRefreshFlag) &&
        (rc = writeMediaRefresh(copyId, args->mediaRefreshFlags, args->mediaRefreshDaysAfterWritten,
                                args->mediaRefreshDaysBeforeAged, args->mediaRefreshPercentage, tran, error)))
        return refuse(amresult::kDbError, "Storing the media refresh settings failed: " + error);
    if ((rc = local.commitTran()))
        return refuse(amresult::kDbError,
                      std::string("Committing the copy failed: ") + local.getErrorStr(rc));
    // Set only after the commit, so ret->copyId stays 0 on every failure above.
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
    int rc = policyRow(policyId, policy, tran);
    if (rc) return rc;
    ArchGroupCopy_t old;
    rc = copyRow(policyId, copyId, old, tran);
    if (rc) return rc;

    // An empty name keeps the stored one. The duplicate check excludes this copy, so keeping its
    // own name passes.
    const std::string name = args->name.empty() ? std::string(old.name) : args->name;
    if (!managers::fitsColumn(name, kCopyNameSize))
        return fail(amresult::kInvalidArgument,
                    "The copy name is longer than " + std::to_string(kCopyNameSize - 1) + " characters");
    rc = copyNameTaken(policyId, name, copyId, tran, error);
    if (rc == amresult::kDuplicateName)
        return fail(rc, "Storage policy [" + std::string(policy.name) + "] has a copy named [" + name + "]");
    if (rc) return dbFail("Reading the copies failed", rc, error.c_str());
    const int sourceId = static_cast<int>(args->sourceCopyId);
    // The source is checked only when it is above 0 and differs from the stored one; an unchanged
    // source is not checked again.
    if (sourceId > 0 && sourceId != old.sourceCopyId) {
        ArchGroupCopy_t source;
        // Naming the copy as its own source is refused before anything is read, with
        // kCopyNotFound.
        if (sourceId == copyId) return fail(amresult::kCopyNotFound, "A copy cannot copy from itself");
        if ((rc = copyRow(policyId, sourceId, source, tran))) return rc;
        // Walks the chain from the new source. For example, making copy 7 the source of copy 5
        // fails when copy 7 already copies, directly or through others, from copy 5.
        rc = sourceClosesCircle(copyId, sourceId, tran, error);
        if (rc == amresult::kCircularSource) return fail(rc, "Copies would copy from each other in a circle");
        if (rc) return dbFail("Reading the source copies failed", rc, error.c_str());
    }

    DBtran local;
    if ((rc = local.startTran())) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    // The copy keeps its stored task link unless the arguments carry a seal-store task.
    int taskId = old.sealStoreTaskId;
    if (args->task.type == kSealStoreTaskType) {
        ArchTask existing(tran);
        existing.setWhere("id = %d", taskId);
        // A stored id of 0 or below skips the read and is treated like a missing task (100). A new
        // task is then inserted and its id becomes the copy's link.
        rc = taskId > 0 ? getOneRow(&existing, false, -1, 0) : 100;
        if (rc == 0) {
            const ArchTask_t& t = args->task;
            ArchTask update(tran);
            update.setWhere("id = %d", taskId);
            // An existing task is rewritten in place, so its id and the copy's link stay the same.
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
    // Every listed column takes the argument's value, so a caller must pass the current values of
    // the settings it keeps. A sourceCopyId of 0 or below is written as given.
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
    // The description is written only when descriptionChanged is set; a failure of either update
    // is reported as one error.
    if (rc == 0 && args->descriptionChanged)
        rc = copy.rowUpdate("description = '%s'", args->description.c_str());
    if (rc) return dbFail("Updating the copy failed", rc, copy.getErrorStr(rc));
    rc = updateDefaultDataPath(copyId, *args, tran, error);
    // For a missing drive pool or spare group, the result is kInvalidArgument with the text that
    // updateDefaultDataPath set. Any other non-zero code is reported as kDbError.
    if (rc == amresult::kInvalidArgument) return fail(rc, error);
    if (rc) return dbFail("Updating the default data path failed", rc, error.c_str());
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

    // ret is filled only after the commit. oldCopy is the row read before the update, and newCopy
    // is read again so that it shows what was stored.
    ret->archGroup = policy;
    ret->oldCopy = old;
    if ((rc = managers::readCopyRow(copyId, ret->newCopy, tran, error)))
        return dbFail("Reading the updated copy failed", rc, error.c_str());
    ArchSelectiveCopy selective(tran);
    selective.setIsolationType(4);
    selective.setWhere("copyId = %d", copyId);
    rc = getOneRow(&selective, false, -1, 0);
    // A copy without a rule gets a default-constructed row. Code 100 is not an error; any other
    // non-zero code is.
    ret->selectiveCopy = rc == 0 ? *selective.getDataPtr() : ArchSelectiveCopy_t();
    if (rc != 0 && rc != 100)
        return dbFail("Reading the selective copy rule failed", rc, selective.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::setPolicyDefault(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret, bool snapshot) {
    // args is required; ret is optional and, when given, gets the error text.
    if (!args) return fail(amresult::kInvalidArgument, "No argument record");
    if (ret) ret->errorText.clear();
    int rc = setPolicyDefaultRows(*args, snapshot);
    // A failure copies the reason from m_errorText into ret.
    if (rc && ret) ret->errorText = m_errorText;
    return rc;
}

int ArchiveManagerKH::setPolicyDefaultRows(const SetPrimaryCopyArgs_t& args, bool snapshot) {
    const int policyId = static_cast<int>(args.archGroupId);
    const int copyId = static_cast<int>(args.copyId);
    DBtran* tran = args.transaction;
    // With no transaction from the caller the change is the client's own transaction.
    DBtran local;
    // The transaction is started before the policy and copy are checked.
    if (int rc = local.startTran()) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    ArchGroup_t policy;
    ArchGroupCopy_t copy;
    if (int rc = policyRow(policyId, policy, tran)) return rc;
    if (int rc = copyRow(policyId, copyId, copy, tran)) return rc;
    // A default snapshot copy is a snapshot copy, and a default copy a backup copy.
    if (snapshot && !copy.isSnapCopy)
        return fail(amresult::kInvalidArgument,
                    "Copy [" + std::string(copy.name) + "] is not a snapshot copy");
    if (!snapshot && copy.isSnapCopy)
        return fail(amresult::kInvalidArgument, "Copy [" + std::string(copy.name) + "] is a snapshot copy");
    ArchGroup update(tran);
    update.setWhere("id = %d", policyId);
    // snapshot chooses the column: defaultSnapCopy for a default snapshot copy, defaultCopy
    // otherwise. No other column of the policy changes.
    int rc = snapshot ? update.rowUpdate("defaultSnapCopy = %d", copyId)
                      : update.rowUpdate("defaultCopy = %d", copyId);
    if (rc) return dbFail("Updating the storage policy failed", rc, update.getErrorStr(rc));
    if ((rc = local.commitTran()))
        return dbFail("Committing the default copy failed", rc, local.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::setPrimaryCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("setPrimaryCopy", forced)) return forced;
    // The same worker as setPrimarySnapCopy, with snapshot false.
    return setPolicyDefault(args, ret, false);
}

int ArchiveManagerKH::setPrimarySnapCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("setPrimarySnapCopy", forced)) return forced;
    // The same worker as setPrimaryCopy, with snapshot true.
    return setPolicyDefault(args, ret, true);
}

int ArchiveManagerKH::setAGCopyActive(int archGroupId, int copyId, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("setAGCopyActive", forced)) return forced;
    ArchGroupCopy_t copy;
    // The copy must belong to the policy, or to any policy when archGroupId is 0.
    int rc = copyRow(archGroupId, copyId, copy, tran);
    if (rc) return rc;
    ArchGroupCopy update(tran);
    update.setWhere("id = %d", copyId);
    // Only isActive changes, and only to 1; this member has no way to set it back to 0.
    if ((rc = update.rowUpdate("isActive = %d", 1)))
        return dbFail("Updating the copy failed", rc, update.getErrorStr(rc));
    return amresult::kOk;
}
