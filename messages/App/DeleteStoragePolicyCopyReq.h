/*
 * Declares the request that deletes one copy: the usual header and zonera, then the copy to delete
 * as a StoragePolicyCopyEntity.
 */
#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Deletes one copy of a storage policy.
#define APP_DELETESTORAGEPOLICYCOPYREQ_FIELDS(F)                    \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)

namespace App {
// Mirrors DeleteStoragePolicyReq, with a copy entity in field 2 instead of a policy.
XJ_MESSAGE(DeleteStoragePolicyCopyReq, 335, 0, APP_DELETESTORAGEPOLICYCOPYREQ_FIELDS)
}  // namespace App
