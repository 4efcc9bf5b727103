#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/ResourcePoolInfo.h"
#include "xml/XJMessage.h"

// The pool with its members; no pool when the server lists none of that id.
#define VUZEZ_GETRESOURCEPOOLINFORESP_FIELDS(F)   \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo) \
    F(3, xj::Object<VUZez::ResourcePoolInfo>, pool)

namespace VUZez {
XJ_MESSAGE(GetResourcePoolInfoResp, 4, 0xdc1555e, VUZEZ_GETRESOURCEPOOLINFORESP_FIELDS)
}  // namespace VUZez
