#pragma once

#include "xml/XJMessage.h"

// The same ask with the pool's id as the server writes it.
#define VUZEZ_GETRESOURCEPOOLINFOOC6REQ_FIELDS(F) \
    F(2, xj::Text, poolId)                        \
    F(3, xj::Text, poolName)                      \
    F(4, xj::Int64, controlHostId)                \
    F(5, xj::Text, serverName)

namespace VUZez {
XJ_MESSAGE(GetResourcePoolInfoOC6Req, 316, 0xda7ae4a, VUZEZ_GETRESOURCEPOOLINFOOC6REQ_FIELDS)
}  // namespace VUZez
