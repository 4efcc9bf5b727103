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

  private:
    std::stringstream m_stream;
    std::string m_text;
    [[maybe_unused]] int m_values[4] = {0, 0, 0, 0};
};
