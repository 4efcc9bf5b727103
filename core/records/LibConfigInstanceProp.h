// Instance properties: the entity level is fixed (0, -1); the value says whether the option is on.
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
    int m_values[4] = {0, 0, 0, 0};
};
