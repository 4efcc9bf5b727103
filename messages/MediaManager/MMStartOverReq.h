#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// Starts a storage policy over, optionally after sealing the deduplication store of its primary copy.
#define MEDIAMANAGER_MMSTARTOVERREQ_FIELDS(F)                        \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)  \
    F(1, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy) \
    F(2, xj::Int64, sealStore)

namespace MediaManager {
XJ_MESSAGE(MMStartOverReq, 166, 0, MEDIAMANAGER_MMSTARTOVERREQ_FIELDS)
}  // namespace MediaManager
