#pragma once

#include "xml/XJMessage.h"

// A provisioning policy of a snapshot management server; inUse is 1 for the copy's own.
#define VUZEZ_PROVISIONPOLICYINFO_FIELDS(F) \
    F(1, xj::Text, name)                    \
    F(2, xj::Text, policyId)                \
    F(3, xj::Int64, numericId)              \
    F(4, xj::Int64, inUse)

namespace VUZez {
XJ_MESSAGE(ProvisionPolicyInfo, 685, 0xd8a8b95, VUZEZ_PROVISIONPOLICYINFO_FIELDS)
}  // namespace VUZez
