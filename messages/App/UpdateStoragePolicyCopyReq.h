/*
 * Declares the request to change one copy. It carries the nested copy description as copyInfo,
 * next to a header, a zonera entity, a new name and three Int64 switches. Field numbers 4 and 7
 * are unused, so a new field needs a free number.
 */
#pragma once

#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Changes the properties of a copy; switches of 2 keep the stored value.
#define APP_UPDATESTORAGEPOLICYCOPYREQ_FIELDS(F)                    \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Text, newName)                                         \
    F(3, xj::Object<App::StoragePolicyCopyInfo>, copyInfo)          \
    F(5, xj::Int64, promote)                                        \
    F(6, xj::Int64, setPrimary)                                     \
    F(8, xj::Int64, wormRetentionOverride)

namespace App {
XJ_MESSAGE(UpdateStoragePolicyCopyReq, 824, 0, APP_UPDATESTORAGEPOLICYCOPYREQ_FIELDS)
}  // namespace App
