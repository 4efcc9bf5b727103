#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/SubClientEntity.h"
#include "xml/XJMessage.h"

// Asks which copies, with their precedence, serve an instance, a backup set, a subclient or a job.
#define APP_GETSTORAGEPOLICYCOPYPRECEDENCEDETAILSREQ_FIELDS(F)      \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(2, xj::Object<TwEntities::SubClientEntity>, subclient)        \
    F(3, xj::Int64, jobId)

namespace App {
XJ_MESSAGE(GetStoragePolicyCopyPrecedenceDetailsReq, 1653, 0,
           APP_GETSTORAGEPOLICYCOPYPRECEDENCEDETAILSREQ_FIELDS)
}  // namespace App
