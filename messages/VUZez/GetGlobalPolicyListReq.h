#pragma once

#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// Asks which global storage policies without deduplication a policy's copies may use.
#define VUZEZ_GETGLOBALPOLICYLISTREQ_FIELDS(F) \
    F(2, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy)

namespace VUZez {
XJ_MESSAGE(GetGlobalPolicyListReq, 991, 0xd4d6f95, VUZEZ_GETGLOBALPOLICYLISTREQ_FIELDS)
}  // namespace VUZez
