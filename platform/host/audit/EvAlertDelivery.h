// The host's alert service. A sent alert is kept as one row of the table EvAlerts, written on the calling
// thread's connection: inside the thread's open transaction when there is one, so an alert sent before a
// rollback goes with it.
#pragma once

#include <cstdint>
#include <string>

struct EvAlertDetails {
    const char* alertClass = "";  // the class that sent it: "EvAlertEx" or "EvAlert"
    std::int64_t alertId = 0;
    std::int64_t condition = 0;
    std::string conditionName;
    std::int64_t zoneraId = 0;
    std::string zoneraName;
    std::int64_t storPolicyId = 0;
    std::string storPolicyName;
    std::uint64_t copyId = 0;
    std::int64_t whomId = 0;
    std::string comment;
    std::string msgString;
};

// 0, or the database's code; a failure is logged under "<alertClass>::sendAlert".
int evDeliverAlert(const EvAlertDetails& alert);

// The alert critical section, held by an EvAlert for its lifetime. Recursive: the holding thread may enter
// again; every enter needs its leave on the same thread.
void evEnterAlertCriticalSection();
void evLeaveAlertCriticalSection();
