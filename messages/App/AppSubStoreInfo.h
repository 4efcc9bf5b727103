#pragma once

#include "messages/App/AccessPath.h"
#include "xml/XJMessage.h"

// One requested sub-store (partition) of a deduplication store, with its disk free space thresholds in MB.
#define APP_APPSUBSTOREINFO_FIELDS(F)             \
    F(1, xj::Int64, subStoreId)                   \
    F(2, xj::Object<App::AccessPath>, accessPath) \
    F(3, xj::Int64, subStoreValue3)               \
    F(4, xj::Int64, subStoreValue4)               \
    F(5, xj::Int64, subStoreValue5)               \
    F(6, xj::Int64, diskFreeThresholdMB)          \
    F(7, xj::Int64, diskFreeWarningThresholdMB)

namespace App {
XJ_MESSAGE(AppSubStoreInfo, 318, 0, APP_APPSUBSTOREINFO_FIELDS)
}  // namespace App
