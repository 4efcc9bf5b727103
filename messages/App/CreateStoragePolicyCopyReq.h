#pragma once

#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Creates a copy of a storage policy, or exports the copy named in the description.
#define APP_CREATESTORAGEPOLICYCOPYREQ_FIELDS(F)                    \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Text, copyName)                                        \
    F(3, xj::Object<App::StoragePolicyCopyInfo>, copyInfo)          \
    F(6, xj::Int64, exportCopy)                                     \
    F(7, xj::Text, exportPath)

namespace App {
XJ_MESSAGE(CreateStoragePolicyCopyReq, 332, 0, APP_CREATESTORAGEPOLICYCOPYREQ_FIELDS)
}  // namespace App
