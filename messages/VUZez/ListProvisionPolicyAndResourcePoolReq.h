#pragma once

#include "xml/XJMessage.h"

// Asks which provisioning policies and resource pools a policy's snapshot management server offers, and
// which a copy uses (copy id 0: none named).
#define VUZEZ_LISTPROVISIONPOLICYANDRESOURCEPOOLREQ_FIELDS(F) \
    F(2, xj::Int64, storagePolicyId)                          \
    F(3, xj::Int64, copyId)

namespace VUZez {
XJ_MESSAGE(ListProvisionPolicyAndResourcePoolReq, 647, 0xdfc11c6,
           VUZEZ_LISTPROVISIONPOLICYANDRESOURCEPOOLREQ_FIELDS)
}  // namespace VUZez
