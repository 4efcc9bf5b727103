#pragma once

#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// One job of a job operation: the 64-bit job id, its zonera and the copy that holds it.
#define APP_JOBOPERATIONINFO_FIELDS(F) \
    F(1, xj::Int64, jobId)             \
    F(2, xj::Int64, zoneraId)          \
    F(5, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)

namespace App {
XJ_MESSAGE(JobOperationInfo, 0, 0, APP_JOBOPERATIONINFO_FIELDS)
}  // namespace App
