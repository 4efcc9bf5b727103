#pragma once

#include "messages/App/GenericResp.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// Response of the create-storage-policy request: the new policy with its primary copy, the status word,
// the generic response and the policy's first dependent copy.
#define APP_CREATESTORAGEPOLICYRESP_FIELDS(F)                          \
    F(1, xj::Object<TwEntities::StoragePolicyCopyEntity>, primaryCopy) \
    F(2, xj::Int64, status)                                            \
    F(3, xj::Object<App::GenericResp>, genericResp)                    \
    F(5, xj::Object<TwEntities::StoragePolicyCopyEntity>, dependentCopy)

namespace App {
XJ_MESSAGE(CreateStoragePolicyResp, 330, 0, APP_CREATESTORAGEPOLICYRESP_FIELDS)
}  // namespace App
