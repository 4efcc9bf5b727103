#pragma once

#include "xml/XJMessage.h"

// Asks which global secondary-copy policies a copy of a policy may use (copy id 0: no copy named yet).
#define VUZEZ_GETGLOBALAUXCOPYPOLICYLISTREQ_FIELDS(F) \
    F(2, xj::Int64, libraryId)                        \
    F(3, xj::Int64, mediaAgentId)                     \
    F(4, xj::Int64, storagePolicyId)                  \
    F(5, xj::Int64, copyId)

namespace VUZez {
XJ_MESSAGE(GetGlobalAuxcopyPolicyListReq, 601, 0xd83e9ee, VUZEZ_GETGLOBALAUXCOPYPOLICYLISTREQ_FIELDS)
}  // namespace VUZez
