#pragma once

#include "messages/MediaManager/JobEntity.h"
#include "messages/TwEntities/GenericEntity.h"
#include "xml/XJMessage.h"

// Asks whether archive jobs exist: for the storage policies named as entities, or for the listed jobs.
#define MEDIAMANAGER_CHECKFORARCHIVEJOBREQ_FIELDS(F)    \
    F(1, xj::List<TwEntities::GenericEntity>, entities) \
    F(2, xj::List<MediaManager::JobEntity>, jobs)

namespace MediaManager {
XJ_MESSAGE(CheckForArchiveJobReq, 30, 0, MEDIAMANAGER_CHECKFORARCHIVEJOBREQ_FIELDS)
}  // namespace MediaManager
