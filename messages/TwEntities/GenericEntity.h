#pragma once

#include "messages/TwEntities/EntityFlags.h"
#include "xml/XJMessage.h"

// An entity of the application model (client, agent, instance, backup set, subclient) named by ids and
// names; entityType says which level it stands for (5 instance, 6 backup set, 17 storage policy).
#define TWENTITIES_GENERICENTITY_FIELDS(F)            \
    F(0, xj::Int64, entityType)                       \
    F(5, xj::Int64, subclientId)                      \
    F(6, xj::Text, subclientName)                     \
    F(8, xj::Int64, backupsetId)                      \
    F(9, xj::Text, backupsetName)                     \
    F(11, xj::Int64, instanceId)                      \
    F(12, xj::Text, instanceName)                     \
    F(14, xj::Int64, appTypeId)                       \
    F(15, xj::Text, appTypeName)                      \
    F(17, xj::Int64, clientId)                        \
    F(18, xj::Text, clientName)                       \
    F(19, xj::Text, clientHostName)                   \
    F(22, xj::Object<TwEntities::EntityFlags>, flags) \
    F(25, xj::Int64, clientGroupId)                   \
    F(27, xj::Text, clientGroupName)                  \
    F(39, xj::Int64, storagePolicyId)                 \
    F(41, xj::Int64, libraryId)                       \
    F(42, xj::Int64, storagePoolId)

namespace TwEntities {
XJ_MESSAGE(GenericEntity, 46, 0, TWENTITIES_GENERICENTITY_FIELDS)
}  // namespace TwEntities
