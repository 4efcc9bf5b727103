#pragma once

#include "messages/TwEntities/ClientGroupEntity.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePoolEntity.h"
#include "xml/XJMessage.h"

// Sets the client groups a storage pool is associated with: every group listed, and no other.
#define APP_UPDATESTORAGEPOOLCLIENTGROUPASSOCIATIONREQ_FIELDS(F)    \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::StoragePoolEntity>, storagePool)    \
    F(2, xj::List<TwEntities::ClientGroupEntity>, clientGroups)

namespace App {
XJ_MESSAGE(UpdateStoragePoolClientGroupAssociationReq, 656, 0,
           APP_UPDATESTORAGEPOOLCLIENTGROUPASSOCIATIONREQ_FIELDS)
}  // namespace App
