#pragma once

#include "messages/TwEntities/DrivePoolEntity.h"
#include "messages/TwEntities/LibraryEntity.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/SpareMediaGroupEntity.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Makes another library's drive pool, with its spare media group, the data path a copy writes through.
#define APP_CHANGECOPYDATAPATHREQ_FIELDS(F)                         \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)     \
    F(3, xj::Object<TwEntities::LibraryEntity>, library)            \
    F(4, xj::Object<TwEntities::DrivePoolEntity>, drivePool)        \
    F(5, xj::Object<TwEntities::SpareMediaGroupEntity>, spareMediaGroup)

namespace App {
XJ_MESSAGE(ChangeCopyDataPathReq, 832, 0, APP_CHANGECOPYDATAPATHREQ_FIELDS)
}  // namespace App
