#pragma once

#include "xml/XJMessage.h"

// The distributed-storage value that a storage entry asks for on its library's mount paths.
#define TWENTITIES_DISTRIBUTEDSTORAGEENTITY_FIELDS(F) F(0, xj::Int64, distributedStorage)

namespace TwEntities {
XJ_MESSAGE(DistributedStorageEntity, 167, 0, TWENTITIES_DISTRIBUTEDSTORAGEENTITY_FIELDS)
}  // namespace TwEntities
