#pragma once

#include "messages/VUZez/IdxAccessPath.h"
#include "xml/XJMessage.h"

// One sub-store (partition) of a deduplication store, with its disk free space thresholds in MB.
#define VUZEZ_SUBSTOREINFO_FIELDS(F)                   \
    F(1, xj::Int64, subStoreId)                        \
    F(2, xj::Object<VUZez::IdxAccessPath>, accessPath) \
    F(3, xj::Int64, subStoreValue3)                    \
    F(4, xj::Int64, subStoreValue4)                    \
    F(5, xj::Int64, subStoreValue5)                    \
    F(6, xj::Int64, diskFreeThresholdMB)               \
    F(7, xj::Int64, diskFreeWarningThresholdMB)

namespace VUZez {
XJ_MESSAGE(SubStoreInfo, 732, 0, VUZEZ_SUBSTOREINFO_FIELDS)
}  // namespace VUZez
