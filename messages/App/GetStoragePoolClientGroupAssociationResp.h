#pragma once

#include "messages/TwEntities/ClientGroupEntity.h"
#include "xml/XJMessage.h"

// The client groups associated with a storage pool, and the other client groups.
#define APP_GETSTORAGEPOOLCLIENTGROUPASSOCIATIONRESP_FIELDS(F)            \
    F(1, xj::List<TwEntities::ClientGroupEntity>, associatedClientGroups) \
    F(2, xj::List<TwEntities::ClientGroupEntity>, otherClientGroups)

namespace App {
XJ_MESSAGE(GetStoragePoolClientGroupAssociationResp, 655, 0,
           APP_GETSTORAGEPOOLCLIENTGROUPASSOCIATIONRESP_FIELDS)
}  // namespace App
