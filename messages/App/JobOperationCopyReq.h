#pragma once

#include "messages/App/JobOperationInfo.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// One operation on jobs of copies: 2 delete, 103 pin (until a time when above 0), 104 unpin.
#define APP_JOBOPERATIONCOPYREQ_FIELDS(F)                           \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Int64, operation)                                      \
    F(2, xj::List<App::JobOperationInfo>, jobs)                     \
    F(3, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(5, xj::Text, description)                                     \
    F(9, xj::Int64, pinUntil)

namespace App {
XJ_MESSAGE(JobOperationCopyReq, 1196, 0, APP_JOBOPERATIONCOPYREQ_FIELDS)
}  // namespace App
