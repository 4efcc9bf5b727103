#pragma once

#include "messages/App/StorageDevice.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// The property blocks of an instance, one class per agent type whose log storage policy is a property of
// the instance; each holds the log's storage device or its storage policy.
#define APP_INSTANCEAGENT3PROPS_FIELDS(F) F(4, xj::Object<App::StorageDevice>, logStorageDevice)
#define APP_INSTANCEAGENT22PROPS_FIELDS(F) F(17, xj::Object<App::StorageDevice>, logStorageDevice)
#define APP_INSTANCEAGENT61PROPS_FIELDS(F) F(12, xj::Object<App::StorageDevice>, logStorageDevice)
#define APP_INSTANCEAGENT80PROPS_FIELDS(F) F(6, xj::Object<App::StorageDevice>, logStorageDevice)
#define APP_INSTANCEAGENT81PROPS_FIELDS(F) F(5, xj::Object<App::StorageDevice>, logStorageDevice)
#define APP_INSTANCEAGENT104PROPS_FIELDS(F) \
    F(7, xj::Object<TwEntities::StoragePolicyEntity>, logStoragePolicy)
#define APP_INSTANCEAGENT125PROPS_FIELDS(F) \
    F(8, xj::Object<TwEntities::StoragePolicyEntity>, logStoragePolicy)
#define APP_INSTANCEAGENT135PROPS_FIELDS(F) F(10, xj::Object<App::StorageDevice>, logStorageDevice)

namespace App {
XJ_MESSAGE(InstanceAgent81Props, 217, 0, APP_INSTANCEAGENT81PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent22Props, 218, 0, APP_INSTANCEAGENT22PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent80Props, 221, 0, APP_INSTANCEAGENT80PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent61Props, 222, 0, APP_INSTANCEAGENT61PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent3Props, 225, 0, APP_INSTANCEAGENT3PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent104Props, 229, 0, APP_INSTANCEAGENT104PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent125Props, 230, 0, APP_INSTANCEAGENT125PROPS_FIELDS)
XJ_MESSAGE(InstanceAgent135Props, 263, 0, APP_INSTANCEAGENT135PROPS_FIELDS)
}  // namespace App
