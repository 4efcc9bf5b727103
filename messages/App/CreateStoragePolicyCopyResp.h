#pragma once

#include "messages/App/GenericResp.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// Response of the create-copy request: the new copy, whether the policy has an auxiliary-copy schedule
// (1 or 0) and the generic response.
#define APP_CREATESTORAGEPOLICYCOPYRESP_FIELDS(F)                  \
    F(1, xj::Object<TwEntities::StoragePolicyCopyEntity>, newCopy) \
    F(2, xj::Int64, hasAuxCopySchedule)                            \
    F(3, xj::Object<App::GenericResp>, genericResp)

namespace App {
XJ_MESSAGE(CreateStoragePolicyCopyResp, 333, 0, APP_CREATESTORAGEPOLICYCOPYRESP_FIELDS)
}  // namespace App
