#pragma once

#include "xml/XJMessage.h"

// Makes a copy use a global deduplication policy.
#define VUZEZ_USEGLOBALDEDUPEPOLICYREQ_FIELDS(F) \
    F(2, xj::Int64, copyId)                      \
    F(3, xj::Int64, globalPolicyId)

namespace VUZez {
XJ_MESSAGE(UseGlobalDedupePolicyReq, 2, 0xd0f2a3b, VUZEZ_USEGLOBALDEDUPEPOLICYREQ_FIELDS)
}  // namespace VUZez
