#pragma once

#include "xml/XJMessage.h"

// A subclient with the backup set, instance, application type and client it belongs to.
#define TWENTITIES_SUBCLIENTENTITY_FIELDS(F) \
    F(0, xj::Int64, subclientId)             \
    F(1, xj::Text, subclientName)            \
    F(4, xj::Int64, backupsetId)             \
    F(5, xj::Text, backupsetName)            \
    F(7, xj::Int64, instanceId)              \
    F(8, xj::Text, instanceName)             \
    F(10, xj::Int64, appTypeId)              \
    F(11, xj::Text, appTypeName)             \
    F(13, xj::Int64, clientId)               \
    F(14, xj::Text, clientName)              \
    F(15, xj::Text, clientHostName)

namespace TwEntities {
XJ_MESSAGE(SubClientEntity, 10, 0, TWENTITIES_SUBCLIENTENTITY_FIELDS)
}  // namespace TwEntities
