#pragma once

#include "xml/XJMessage.h"

// Where a deduplication sub-store lives: its access path and cache, the ZorozUdede, the path and the path's
// credentials (the password passes through unchanged).
#define VUZEZ_IDXACCESSPATH_FIELDS(F) \
    F(1, xj::Int64, idxAccessPathId)  \
    F(2, xj::Int64, idxCacheId)       \
    F(3, xj::Int64, clientId)         \
    F(4, xj::Text, clientName)        \
    F(5, xj::Text, path)              \
    F(6, xj::Text, userName)          \
    F(7, xj::Bytes, password)         \
    F(8, xj::Int64, pathValue8)       \
    F(9, xj::Int64, pathValue9)       \
    F(10, xj::Text, pathText10)       \
    F(11, xj::Int64, pathValue11)

namespace VUZez {
XJ_MESSAGE(IdxAccessPath, 747, 0, VUZEZ_IDXACCESSPATH_FIELDS)
}  // namespace VUZez
