#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePoolEntity.h"
#include "xml/XJMessage.h"

// Asks which client groups a storage pool is associated with, and which it is not.
#define APP_GETSTORAGEPOOLCLIENTGROUPASSOCIATIONREQ_FIELDS(F)       \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<TwEntities::StoragePoolEntity>, storagePool)

namespace App {
XJ_MESSAGE(GetStoragePoolClientGroupAssociationReq, 654, 0,
           APP_GETSTORAGEPOOLCLIENTGROUPASSOCIATIONREQ_FIELDS)
}  // namespace App
