// Properties of instances: the entity values are 0 and -1, and a non-zero value turns the option on.
#pragma once

#include <sstream>
#include <string>

#include "core/records/EntityProperties.h"

class LibConfigInstanceProp : public EntityProperties {
  public:
    LibConfigInstanceProp(long long value, DBtran* tran)
        : EntityProperties(0, static_cast<unsigned long long>(-1), value != 0, tran) {}
    ~LibConfigInstanceProp() override = default;

    // The instance's log storage policy: every subclient of the client's instance of that agent type keeps
    // its log data on `policyId`, written on the transaction in use. 0, or the database's code.
    int setInstanceLogStoragePolicy(long long clientId, long long appTypeId, long long instanceId,
                                    int policyId);

  private:
    std::stringstream m_stream;
    std::string m_text;
    [[maybe_unused]] int m_values[4] = {0, 0, 0, 0};
};
