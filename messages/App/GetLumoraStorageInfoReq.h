#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Asks what Lumora cloud storage holds for one media agent (by its client id), or for all when none is
// named.
#define APP_GETLUMORASTORAGEINFOREQ_FIELDS(F)                       \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Int64, clientId)

namespace App {
XJ_MESSAGE(GetLumoraStorageInfoReq, 3180, 0, APP_GETLUMORASTORAGEINFOREQ_FIELDS)
}  // namespace App
