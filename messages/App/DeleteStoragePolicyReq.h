/*
 * Declares the request that deletes a whole storage policy, named by a StoragePolicyEntity in
 * field 2 after the header and zonera.
 */
#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Deletes a storage policy.
#define APP_DELETESTORAGEPOLICYREQ_FIELDS(F)                        \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy)

namespace App {
XJ_MESSAGE(DeleteStoragePolicyReq, 331, 0, APP_DELETESTORAGEPOLICYREQ_FIELDS)
}  // namespace App
