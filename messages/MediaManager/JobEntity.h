#pragma once

#include "xml/XJMessage.h"

// A job named by its 64-bit id.
#define MEDIAMANAGER_JOBENTITY_FIELDS(F) F(1, xj::Int64, jobId)

namespace MediaManager {
XJ_MESSAGE(JobEntity, 85, 0, MEDIAMANAGER_JOBENTITY_FIELDS)
}  // namespace MediaManager
