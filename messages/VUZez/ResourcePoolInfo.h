#pragma once

#include "messages/VUZez/ResourcePoolMemberInfo.h"
#include "xml/XJMessage.h"

// A resource pool of a snapshot management server; inUse is 1 for the copy's own pools.
#define VUZEZ_RESOURCEPOOLINFO_FIELDS(F) \
    F(1, xj::Text, name)                 \
    F(2, xj::Text, poolId)               \
    F(3, xj::Int64, numericId)           \
    F(4, xj::Int64, inUse)               \
    F(5, xj::Text, poolDetail)           \
    F(6, xj::Text, poolLabel)            \
    F(7, xj::Int64, totalSize)           \
    F(8, xj::Int64, freeSize)            \
    F(9, xj::List<VUZez::ResourcePoolMemberInfo>, members)

namespace VUZez {
XJ_MESSAGE(ResourcePoolInfo, 554, 0xdda8138, VUZEZ_RESOURCEPOOLINFO_FIELDS)
}  // namespace VUZez
