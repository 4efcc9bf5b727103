#pragma once

#include "messages/VUZez/MiningProps.h"
#include "xml/XJMessage.h"

// Creates (16) or updates (3) the mining properties of a storage policy.
#define VUZEZ_STORAGEPOLICYMININGCONTROLREQ_FIELDS(F) \
    F(2, xj::Int64, operation)                        \
    F(3, xj::Object<VUZez::MiningProps>, props)

namespace VUZez {
XJ_MESSAGE(StoragePolicyMiningControlReq, 444, 0xd000832, VUZEZ_STORAGEPOLICYMININGCONTROLREQ_FIELDS)
}  // namespace VUZez
