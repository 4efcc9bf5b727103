// Media-management configuration parameters: named integers (table settingsConfigParam).
#pragma once

class DBtran;
class MMDebug;

class MMConfigsDB {
  public:
    // The stand-in writes no debug lines of its own, so it keeps no debug object.
    explicit MMConfigsDB(MMDebug*) {}

    // 0 with the value, or non-zero (value untouched) when the parameter has no row, holds no integer or
    // cannot be read. The statement runs on the calling thread's connection whatever `tran` is.
    int getConfigParamValue(const char* name, int& value, DBtran* tran);
};
