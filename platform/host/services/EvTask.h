// The host's task client: schedules of storage policies.
#pragma once

#include <string>

class EvTask {
  public:
    EvTask(unsigned long long, int, void*, bool) {}

    // Creates the policy's default backup-copy schedule, enabled, named after the policy; `scheduleId`
    // gets its id. False when it could not be created.
    bool createDefaultSnapToTapeScheduleForSnapCopy(unsigned long kind, int archGroupId,
                                                    std::string policyName, std::string description,
                                                    int& scheduleId, void* tran);
};
