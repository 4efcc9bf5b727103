#pragma once

#include "xml/XJMessage.h"

// A member of a resource pool: a storage system (kind 1) or an aggregate of one (kind 2), with its size
// figures.
#define VUZEZ_RESOURCEPOOLMEMBERINFO_FIELDS(F) \
    F(1, xj::Int64, memberKind)                \
    F(2, xj::Text, name)                       \
    F(3, xj::Text, aggregateName)              \
    F(4, xj::Text, memberDetail)               \
    F(5, xj::Int64, totalSize)                 \
    F(6, xj::Int64, freeSize)

namespace VUZez {
XJ_MESSAGE(ResourcePoolMemberInfo, 88, 0xd8a9372, VUZEZ_RESOURCEPOOLMEMBERINFO_FIELDS)
}  // namespace VUZez
