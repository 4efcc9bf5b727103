/*
 * Declares the request for one disk operation on a scale-out pool node. It names the node by its
 * ZorozUdede entity and the pool by its entity, and it gives the drive id and an operation code.
 */
#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePoolEntity.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "xml/XJMessage.h"

// A disk operation on a node of a scale-out pool.
#define APP_SCALEOUTSTORAGEDISKOPERATIONREQ_FIELDS(F)               \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::ZorozUdedeEntity>, zorozUdede)      \
    F(2, xj::Object<TwEntities::StoragePoolEntity>, storagePool)    \
    F(3, xj::Int64, driveId)                                        \
    F(4, xj::Int64, diskOperation)

namespace App {
// The drive is named only by its numeric id, not by an entity.
XJ_MESSAGE(ScaleoutStorageDiskOperationReq, 2093, 0, APP_SCALEOUTSTORAGEDISKOPERATIONREQ_FIELDS)
}  // namespace App
