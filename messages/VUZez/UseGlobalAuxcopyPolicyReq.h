#pragma once

#include "xml/XJMessage.h"

// Makes a copy use a global secondary-copy policy.
#define VUZEZ_USEGLOBALAUXCOPYPOLICYREQ_FIELDS(F) \
    F(2, xj::Int64, copyId)                       \
    F(3, xj::Int64, globalPolicyId)

namespace VUZez {
XJ_MESSAGE(UseGlobalAuxcopyPolicyReq, 464, 0xdfee1dd, VUZEZ_USEGLOBALAUXCOPYPOLICYREQ_FIELDS)
}  // namespace VUZez
