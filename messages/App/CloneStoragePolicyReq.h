/*
 * Declares the request that clones a storage policy: the header and zonera, the source policy as a
 * StoragePolicyEntity, and the new policy's name as text.
 */
#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Clones a storage policy under a new name.
#define APP_CLONESTORAGEPOLICYREQ_FIELDS(F)                         \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<TwEntities::StoragePolicyEntity>, sourcePolicy) \
    F(3, xj::Text, newName)

namespace App {
// Uses the same header-at-0, zonera-at-1 layout as the other request messages here, with the
// policy fields after them.
XJ_MESSAGE(CloneStoragePolicyReq, 820, 0, APP_CLONESTORAGEPOLICYREQ_FIELDS)
}  // namespace App
