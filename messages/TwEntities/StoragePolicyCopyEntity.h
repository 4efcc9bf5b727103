#pragma once

#include "xml/XJMessage.h"

// Reference to a storage policy copy; the names may be empty where the ids say enough.
#define TWENTITIES_STORAGEPOLICYCOPYENTITY_FIELDS(F) \
    F(1, xj::Int64, copyId)                          \
    F(2, xj::Text, copyName)                         \
    F(4, xj::Int64, storagePolicyId)                 \
    F(5, xj::Text, storagePolicyName)

namespace TwEntities {
XJ_MESSAGE(StoragePolicyCopyEntity, 23, 0x12668705, TWENTITIES_STORAGEPOLICYCOPYENTITY_FIELDS)
}  // namespace TwEntities
