#pragma once

#include "messages/App/ScaleoutConfiguration.h"
#include "messages/App/Storage.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// What the media library is asked to do with a scale-out pool (1 create, 2 add a block, 3 refresh).
#define APP_SCALEOUTCONFIGREQUEST_FIELDS(F)                          \
    F(1, xj::Int64, operation)                                       \
    F(2, xj::Object<App::ScaleoutConfiguration>, configuration)      \
    F(3, xj::List<App::Storage>, storage)                            \
    F(4, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy) \
    F(5, xj::Text, description)                                      \
    F(6, xj::Int64, userId)

namespace App {
XJ_MESSAGE(ScaleoutConfigRequest, 1875, 0, APP_SCALEOUTCONFIGREQUEST_FIELDS)
}  // namespace App
