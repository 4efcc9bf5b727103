// Global parameters of the server: named texts (table settingsGlobalParam).
#pragma once

#include <string>

class DBtran;

class TWGlobalParam {
  public:
    static constexpr int kNotDefined = 0x80001;

    // 0 with the value; kNotDefined (value emptied) when the parameter has no row; another code when the
    // lookup failed.
    int getProperty(const char* name, std::string& value, DBtran* tran = nullptr);
};
