#pragma once

#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// Where an agent's data goes: the storage policy.
#define APP_STORAGEDEVICE_FIELDS(F) F(3, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy)

namespace App {
XJ_MESSAGE(StorageDevice, 211, 0, APP_STORAGEDEVICE_FIELDS)
}  // namespace App
