#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/ProvisionPolicyInfo.h"
#include "messages/VUZez/ResourcePoolInfo.h"
#include "messages/VUZez/VFilerInfo.h"
#include "xml/XJMessage.h"

// The provisioning policies and resource pools of a server, the copy's first, with its vFiler and the server
// kind.
#define VUZEZ_LISTPROVISIONPOLICYANDRESOURCEPOOLRESP_FIELDS(F)    \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)                 \
    F(3, xj::List<VUZez::ProvisionPolicyInfo>, provisionPolicies) \
    F(4, xj::List<VUZez::ResourcePoolInfo>, resourcePools)        \
    F(5, xj::Object<VUZez::VFilerInfo>, vfiler)                   \
    F(6, xj::Int64, dfmType)

namespace VUZez {
XJ_MESSAGE(ListProvisionPolicyAndResourcePoolResp, 496, 0xd8627a8,
           VUZEZ_LISTPROVISIONPOLICYANDRESOURCEPOOLRESP_FIELDS)
}  // namespace VUZez
