// Media-management configuration parameters: named integers (table settingsConfigParam).
#pragma once

class DBtran;
class MMDebug;

class MMConfigsDB {
  public:
    explicit MMConfigsDB(MMDebug* debug) : m_debug(debug) {}

    // 0 with the value, or non-zero (value untouched) when the parameter has no row, holds no integer or
    // cannot be read. The statement runs on the calling thread's connection whatever `tran` is.
    int getConfigParamValue(const char* name, int& value, DBtran* tran);

  private:
    MMDebug* m_debug;
};
