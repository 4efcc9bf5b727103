/*
 * Declares the reassociation request. It carries the processing header, the zonera, the source and
 * target policy entities, the subclient list, and two Int64 switches named forceFull and
 * syntheticFull.
 */
#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/SubClientEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Moves subclients (all when none is listed) from one storage policy to another.
#define APP_REASSOCIATESTORAGEPOLICYREQ_FIELDS(F)                   \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)              \
    F(2, xj::Object<TwEntities::StoragePolicyEntity>, oldPolicy)    \
    F(3, xj::Object<TwEntities::StoragePolicyEntity>, newPolicy)    \
    F(4, xj::List<TwEntities::SubClientEntity>, subclients)         \
    F(5, xj::Int64, forceFull)                                      \
    F(6, xj::Int64, syntheticFull)

namespace App {
// The header sits at field 0, as in the other request messages here, and fields 1 to 6 follow
// without gaps.
XJ_MESSAGE(ReassociateStoragePolicyReq, 821, 0, APP_REASSOCIATESTORAGEPOLICYREQ_FIELDS)
}  // namespace App
