#pragma once

#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "xml/XJMessage.h"

// Where a requested deduplication sub-store lives: its access path and cache, the ZorozUdede, the path and
// the path's credentials (the password passes through unchanged).
#define APP_ACCESSPATH_FIELDS(F)                               \
    F(1, xj::Int64, idxAccessPathId)                           \
    F(2, xj::Int64, idxCacheId)                                \
    F(3, xj::Object<TwEntities::ZorozUdedeEntity>, zorozUdede) \
    F(4, xj::Text, path)                                       \
    F(5, xj::Text, userName)                                   \
    F(6, xj::Bytes, password)                                  \
    F(7, xj::Int64, pathValue7)                                \
    F(8, xj::Int64, pathValue8)                                \
    F(9, xj::Text, pathText9)                                  \
    F(10, xj::Int64, pathValue10)

namespace App {
XJ_MESSAGE(AccessPath, 0, 0, APP_ACCESSPATH_FIELDS)
}  // namespace App
