#pragma once

#include "xml/XJMessage.h"

// Reference to a storage policy.
#define TWENTITIES_STORAGEPOLICYENTITY_FIELDS(F) \
    F(0, xj::Int64, storagePolicyId)             \
    F(1, xj::Text, storagePolicyName)

namespace TwEntities {
XJ_MESSAGE(StoragePolicyEntity, 19, 0, TWENTITIES_STORAGEPOLICYENTITY_FIELDS)
}  // namespace TwEntities
