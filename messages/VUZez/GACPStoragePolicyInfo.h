#pragma once

#include "xml/XJMessage.h"

// A global secondary-copy policy with its stream count and retention.
#define VUZEZ_GACPSTORAGEPOLICYINFO_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)          \
    F(2, xj::Text, storagePolicyName)         \
    F(3, xj::Int64, streamCount)              \
    F(4, xj::Int64, retentionDays)            \
    F(5, xj::Int64, retentionCycles)

namespace VUZez {
XJ_MESSAGE(GACPStoragePolicyInfo, 586, 0xde619d4, VUZEZ_GACPSTORAGEPOLICYINFO_FIELDS)
}  // namespace VUZez
