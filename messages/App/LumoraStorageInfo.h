#pragma once

#include "xml/XJMessage.h"

// What Lumora cloud storage reports for a storage entry.
#define APP_LUMORASTORAGEINFO_FIELDS(F) F(1, xj::Int64, storageUsage)

namespace App {
XJ_MESSAGE(LumoraStorageInfo, 3179, 0, APP_LUMORASTORAGEINFO_FIELDS)
}  // namespace App
