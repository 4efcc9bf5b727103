#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// Asks for the size of copies: the copies listed, or, with none listed, every copy the user may see.
#define APP_GETSTORAGEPOLICYCOPYSIZEINFOREQ_FIELDS(F)               \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::List<TwEntities::StoragePolicyCopyEntity>, copies)

namespace App {
XJ_MESSAGE(GetStoragePolicyCopySizeInfoReq, 0, 0, APP_GETSTORAGEPOLICYCOPYSIZEINFOREQ_FIELDS)
}  // namespace App
