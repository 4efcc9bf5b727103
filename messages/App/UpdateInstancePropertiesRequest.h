#pragma once

#include "messages/App/Associations.h"
#include "messages/App/InstanceProperties.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Sets properties of the instances associated, for the configuration-properties library.
#define APP_UPDATEINSTANCEPROPERTIESREQUEST_FIELDS(F)               \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<App::InstanceProperties>, properties)           \
    F(2, xj::Object<App::Associations>, instances)

namespace App {
XJ_MESSAGE(UpdateInstancePropertiesRequest, 725, 0, APP_UPDATEINSTANCEPROPERTIESREQUEST_FIELDS)
}  // namespace App
