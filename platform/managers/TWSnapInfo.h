// The snapshot information list: the snapshot management servers (control hosts) that the system knows.
#pragma once

#include <vector>

#include "managers/NetAppRecords.h"

class TWSnapInfo {
  public:
    // Every control host, in id order: id and name (snapName). 0, or the database's code.
    int getSnapInfoList(std::vector<_AppSnapInfo>& list);
};
