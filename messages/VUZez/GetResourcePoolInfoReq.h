#pragma once

#include "xml/XJMessage.h"

// Asks for one resource pool of the DFM server of a control host, the pool by its numeric id; the two names
// only go to the log.
#define VUZEZ_GETRESOURCEPOOLINFOREQ_FIELDS(F) \
    F(2, xj::Int64, poolId)                    \
    F(3, xj::Text, poolName)                   \
    F(4, xj::Int64, controlHostId)             \
    F(5, xj::Text, serverName)

namespace VUZez {
XJ_MESSAGE(GetResourcePoolInfoReq, 45, 0xd695550, VUZEZ_GETRESOURCEPOOLINFOREQ_FIELDS)
}  // namespace VUZez
