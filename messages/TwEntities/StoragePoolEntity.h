#pragma once

#include "xml/XJMessage.h"

// Reference to a storage pool.
#define TWENTITIES_STORAGEPOOLENTITY_FIELDS(F) F(0, xj::Int64, storagePoolId)

namespace TwEntities {
XJ_MESSAGE(StoragePoolEntity, 126, 0, TWENTITIES_STORAGEPOOLENTITY_FIELDS)
}  // namespace TwEntities
