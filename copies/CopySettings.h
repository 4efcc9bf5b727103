// Settings that copy creation and copy update both take from a request the same way.
#pragma once

#include "managers/ArchiveManagerKH.h"
#include "messages/App/ArchiveTask.h"

namespace copies {

inline constexpr int kMonthlyTaskPeriod = 4;
inline constexpr int kDaysPerMonth = 30;

inline DB_DATETIME dateTimeOf(long long seconds) {
    tagTIMESTAMP_STRUCT timestamp{};
    ArchiveManagerKH::getTimeStamp(seconds, timestamp);
    return DB_DATETIME(timestamp);
}

// The new seal-store task the request's task message asks for; only a monthly task keeps event times.
inline void fillSealStoreTask(const App::ArchiveTask& task, ArchTask_t& row) {
    row.id = 0;
    row.type = 1;
    row.flags = static_cast<int>(task.flags.get());
    row.active = static_cast<int>(task.active.get());
    row.periodType = static_cast<int>(task.periodType.get());
    row.numPeriod = static_cast<int>(task.numPeriod.get());
    row.dayNumber = static_cast<int>(task.dayNumber.get());
    row.dataSizeGB = task.dataSizeGB.get();
    if (task.periodType.get() == kMonthlyTaskPeriod) {
        row.lastEvent = dateTimeOf(task.lastEvent.get());
        row.nextEvent = dateTimeOf(task.nextEvent.get());
    } else {
        row.lastEvent = DB_DATETIME();
        row.nextEvent = DB_DATETIME();
    }
}

}  // namespace copies
