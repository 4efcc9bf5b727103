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

    // Carries out an instance properties request (App::UpdateInstancePropertiesRequest, as XML): every
    // subclient of each instance named keeps its log data on the storage policy the agent type's property
    // block gives, written on the transaction in use. 0, or the database's code (a request that does not
    // parse: -1), with the reason in `error` when given.
    int UpdateInstanceProperties(const std::string& xml, std::string* error);

  private:
    std::stringstream m_stream;
    std::string m_text;
    [[maybe_unused]] int m_values[4] = {0, 0, 0, 0};
};
