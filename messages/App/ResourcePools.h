#pragma once

#include "xml/XJMessage.h"

// A requested resource pool of a copy; operation 2 removes it.
#define APP_RESOURCEPOOLS_FIELDS(F) \
    F(1, xj::Int64, operation)      \
    F(3, xj::Text, poolId)          \
    F(4, xj::Text, poolName)

namespace App {
XJ_MESSAGE(ResourcePools, 322, 0, APP_RESOURCEPOOLS_FIELDS)
}  // namespace App
