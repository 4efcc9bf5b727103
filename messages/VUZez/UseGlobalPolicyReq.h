#pragma once

#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// Makes a copy use a global storage policy.
#define VUZEZ_USEGLOBALPOLICYREQ_FIELDS(F)                      \
    F(2, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy) \
    F(3, xj::Object<TwEntities::StoragePolicyEntity>, globalPolicy)

namespace VUZez {
XJ_MESSAGE(UseGlobalPolicyReq, 992, 0xd29c942, VUZEZ_USEGLOBALPOLICYREQ_FIELDS)
}  // namespace VUZez
