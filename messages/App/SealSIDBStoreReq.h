#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// Seals the active deduplication store of a copy (or the store named) and starts a new one.
#define APP_SEALSIDBSTOREREQ_FIELDS(F)                              \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(2, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)     \
    F(3, xj::Int64, storeId)                                        \
    F(4, xj::Int64, sealReason)

namespace App {
XJ_MESSAGE(SealSIDBStoreReq, 833, 0, APP_SEALSIDBSTOREREQ_FIELDS)
}  // namespace App
