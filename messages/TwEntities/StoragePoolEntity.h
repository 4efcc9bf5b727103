#pragma once

#include "xml/XJMessage.h"

// A scale-out storage pool named by its storage policy id and name.
#define TWENTITIES_STORAGEPOOLENTITY_FIELDS(F) \
    F(0, xj::Int64, storagePolicyId)           \
    F(1, xj::Text, storagePoolName)

namespace TwEntities {
XJ_MESSAGE(StoragePoolEntity, 126, 0, TWENTITIES_STORAGEPOOLENTITY_FIELDS)
}  // namespace TwEntities
