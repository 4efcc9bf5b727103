// Devices of libraries in the media-management database.
#pragma once

#include "managers/MMBaseDB.h"
#include "managers/PlatformRows.h"

class MMDeviceDB : public MMBaseDB {
  public:
    explicit MMDeviceDB(MMDebug& log) : MMBaseDB(log) {}

    // The library's first device: 0 with it, 100 when the library has none.
    int getDeviceInfoFromLibraryId(int libraryId, MMDevice_t& device, DBtran* tran);
};
