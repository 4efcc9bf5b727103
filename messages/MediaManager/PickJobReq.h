#pragma once

#include "messages/MediaManager/JobEntity.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// Picks the listed jobs of a deduplication copy for refresh (pick not 0), or withdraws the pick (0).
#define MEDIAMANAGER_PICKJOBREQ_FIELDS(F)                            \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)  \
    F(1, xj::Int64, pick)                                            \
    F(2, xj::List<MediaManager::JobEntity>, jobs)                    \
    F(4, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy) \
    F(5, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)

namespace MediaManager {
XJ_MESSAGE(PickJobReq, 147, 0, MEDIAMANAGER_PICKJOBREQ_FIELDS)
}  // namespace MediaManager
