#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Closes the media a copy is writing, so that its next job starts on new media; silo marks the SILO form.
#define APP_MARKMEDIAFULLREQ_FIELDS(F)                              \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)     \
    F(3, xj::Int64, silo)

namespace App {
XJ_MESSAGE(MarkMediaFullReq, 831, 0, APP_MARKMEDIAFULLREQ_FIELDS)
}  // namespace App
