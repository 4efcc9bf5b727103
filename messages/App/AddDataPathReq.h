#pragma once

#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Adds a data path to a copy: the copy and the data path wanted.
#define APP_ADDDATAPATHREQ_FIELDS(F)                                \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<App::StoragePolicyCopyInfo>, copyInfo)

namespace App {
XJ_MESSAGE(AddDataPathReq, 334, 0, APP_ADDDATAPATHREQ_FIELDS)
}  // namespace App
