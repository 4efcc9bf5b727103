/*
 * Fills an App::ArchiveTask with the copy's stored seal-store task. It then sets the resiliency
 * threshold from the partition count. Finally it rewrites the task from the copy's day, size and
 * month rule switches. The switches are first reconciled with the stored task and written back to
 * the copy. Returns false when a stored row cannot be read, when the active store cannot be found,
 * or when the month rule is combined with the day or size rule.
 */
#include <string>

#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archTask.h"
#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"
#include "managers/IDXSIDBStoreDB.h"
#include "managers/JMAppMgr.h"
#include "messages/App/ArchiveTask.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/StoredRows.h"

namespace {

// The period types the stored task uses for the day and the month rule.
constexpr int kDayPeriod = 3;
constexpr int kMonthPeriod = 4;

// The stored task of a copy, as the fields 1 to 9 of App::ArchiveTask hold it.
struct StoredTask {
    // All zeros: the task a copy without a row or without a seal-store task reports.
    long long type = 0, flags = 0, active = 0, periodType = 0, numPeriod = 0, dayNumber = 0, dataSizeGB = 0,
              lastEvent = 0, nextEvent = 0;
};

// 0, or the code of the read that failed (100, no row, is not a failure: the task stays empty).
int readStoredTask(int copyId, StoredTask& task, const char*& table, std::string& error) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d ", copyId);
    int rc = getOneRow(&copy, false, -1, 0);
    // The table name is kept so the caller can report which read failed.
    table = "ArchGroupCopy";
    if (rc != 0) {
        if (rc != 100) error = copy.getErrorStr(rc);
        return rc == 100 ? 0 : rc;
    }
    const int taskId = copy.getDataPtr()->sealStoreTaskId;
    // A task id of 0 or below means the copy has no stored task.
    if (taskId <= 0) return 0;
    ArchTask stored(nullptr);
    stored.setIsolationType(4);
    stored.setWhere("id = %d ", taskId);
    rc = getOneRow(&stored, false, -1, 0);
    table = "ArchTask";
    if (rc != 0) {
        if (rc != 100) error = stored.getErrorStr(rc);
        return rc == 100 ? 0 : rc;
    }
    const ArchTask_t& row = *stored.getDataPtr();
    task.type = row.type;
    task.flags = row.flags;
    task.active = row.active;
    task.periodType = row.periodType;
    task.numPeriod = row.numPeriod;
    task.dayNumber = row.dayNumber;
    task.dataSizeGB = static_cast<int>(row.dataSizeGB);  // the low 32 bits of the 64-bit column
    task.lastEvent = static_cast<long long>(JMAppMgr::DbDatetimeToUlongUTCTime(row.lastEvent));
    task.nextEvent = static_cast<long long>(JMAppMgr::DbDatetimeToUlongUTCTime(row.nextEvent));
    return 0;
}

}  // namespace

bool EvArchMgrXML::getCreateNewDDBRules(App::StoragePolicyCopyInfo*& copy, int copyId,
                                        App::ArchiveTask*& task) {
    if (!copy || !task) return false;
    StoredTask stored;
    // A copyId of 0 or below skips the read, so the request's rules are applied to an empty task.
    if (copyId > 0) {
        const char* table = "";
        std::string error;
        int rc = readStoredTask(copyId, stored, table, error);
        if (rc != 0) {
            // An empty task in its place would switch the copy's rules off on the next update.
            rules::reportUnreadableRow(*this, "getCreateNewDDBRules", table, rc, error);
            return false;
        }
    }
    task->type.set(stored.type);
    task->flags.set(stored.flags);
    task->active.set(stored.active);
    task->periodType.set(stored.periodType);
    task->numPeriod.set(stored.numPeriod);
    task->dayNumber.set(stored.dayNumber);
    task->dataSizeGB.set(stored.dataSizeGB);
    task->lastEvent.set(stored.lastEvent);
    task->nextEvent.set(stored.nextEvent);

    if (copy->partitionFigure.isSet()) {
        // For an existing copy the active store's sub-store count replaces the partitions the
        // request implies. Example: 4 sub-stores and a figure of 1 give a threshold of 3.
        int partitions = getNumberOfPartitions(copy);
        if (copyId > 0) {
            MMDebug log;
            IDXSIDBStoreDB stores(log);
            IdxSIDBStore_t active;
            if (stores.getActiveSIDBStoreInfoForCopy(copyId, active, nullptr) != 0) {
                m_event.Error("getCreateNewDDBRules",
                              "Failed to get active store for copy [%d] with error [%d]", copyId,
                              stores.getDBError());
                // The error text comes from the catalogue in the handler's locale.
                char text[1024] = "";
                EvGetLocText(0x230004D6, text, sizeof text, m_localeId);
                m_errorCode = 0x230004D6;
                m_errorText = text;
                return false;
            }
            partitions = active.numSubStores;
        }
        task->resiliencyThreshold.set(partitions - copy->partitionFigure.get());
    }

    // The three rule switches; an absent switch leaves its rule as stored, like a 2.
    App::NewDDBRules* requested = copy->newDDBRules.isSet() ? &copy->newDDBRules.edit() : nullptr;
    // 1 switches a rule on, 0 off, 2 leaves it.
    auto switchOf = [&](const xj::Int64& field) { return field.isSet() ? field.get() : 2; };
    long long day = requested ? switchOf(requested->dayRule) : 2;
    long long size = requested ? switchOf(requested->sizeRule) : 2;
    long long month = requested ? switchOf(requested->monthRule) : 2;

    // Only an active stored task is reconciled; an inactive one takes the switches as given.
    if (stored.active > 0) {
        // What the request switches off is only what the stored task has; the rest stays unchanged. The
        // size rule is the task's when it holds a size.
        const long long dayBefore = day, sizeBefore = size, monthBefore = month;
        // Example: stored periodType 4, request day 0, so day becomes 2, because the task has no
        // day rule.
        if (day == 0 && stored.periodType != kDayPeriod) day = 2;
        if (size == 0 && stored.dataSizeGB == 0) size = 2;
        if (month == 0 && stored.periodType != kMonthPeriod) month = 2;
        // Switching one rule off also switches off the others left at 2. With a stored month task
        // and month 0 alone, day and size become 0 here, and the task is cleared below.
        if (day == 0) {
            if (size == 2 && stored.dataSizeGB == 0) size = 0;
            if (month == 2) month = 0;
        }
        if (size == 0) {
            if (stored.periodType != kDayPeriod && day == 2) day = 0;
            if (month == 2) month = 0;
        }
        if (month == 0) {
            if (day == 2) day = 0;
            if (size == 2) size = 0;
        }
        // Only switches that changed are written back to the copy.
        if (day != dayBefore) copy->newDDBRules.edit().dayRule.set(day);
        if (size != sizeBefore) copy->newDDBRules.edit().sizeRule.set(size);
        if (month != monthBefore) copy->newDDBRules.edit().monthRule.set(month);
    }

    if (day == 2 && size == 2 && month == 2) return true;
    // The month rule cannot be combined with the day or size rule.
    if (month == 1 && (day == 1 || size == 1)) return false;
    if (day == 0 && size == 0 && month == 0) {
        // flags is not in the list, so it keeps the stored value.
        for (xj::Int64* field : {&task->type, &task->active, &task->periodType, &task->numPeriod,
                                 &task->dayNumber, &task->dataSizeGB, &task->lastEvent, &task->nextEvent})
            field->set(0);
        return true;
    }

    const App::NewDDBRules& rules = copy->newDDBRules.get();
    task->type.set(1);
    task->active.set(1);
    if (day == 0) {
        task->periodType.set(0);
        task->numPeriod.set(0);
    }
    if (size == 0) task->dataSizeGB.set(0);
    if (month == 1) {
        task->periodType.set(kMonthPeriod);
        task->numPeriod.set(rules.months.get());
        task->dataSizeGB.set(0);
        task->nextEvent.set(rules.monthRuleStart.get().time.get());
    } else if (day == 1 && size == 1) {
        task->periodType.set(kDayPeriod);
        task->numPeriod.set(rules.days.get());
        // The size is given in TB and stored in GB: 2 TB becomes 2048.
        task->dataSizeGB.set(rules.sizeTB.get() * 1024);
        task->nextEvent.set(0);
    } else if (day == 1) {
        task->periodType.set(kDayPeriod);
        task->numPeriod.set(rules.days.get());
        task->nextEvent.set(0);
    } else if (size == 1) {
        // A size-only rule has no period type.
        task->periodType.set(0);
        task->dataSizeGB.set(rules.sizeTB.get() * 1024);
        task->nextEvent.set(0);
    }
    return true;
}
