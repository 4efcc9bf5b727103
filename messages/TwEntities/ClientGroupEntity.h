#pragma once

#include "xml/XJMessage.h"

// Reference to a client group.
#define TWENTITIES_CLIENTGROUPENTITY_FIELDS(F) \
    F(0, xj::Int64, clientGroupId)             \
    F(2, xj::Text, clientGroupName)

namespace TwEntities {
XJ_MESSAGE(ClientGroupEntity, 28, 0, TWENTITIES_CLIENTGROUPENTITY_FIELDS)
}  // namespace TwEntities
