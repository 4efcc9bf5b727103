#pragma once

#include "xml/XJMessage.h"

// A client group named by its id and name.
#define TWENTITIES_CLIENTGROUPENTITY_FIELDS(F) \
    F(0, xj::Int64, clientGroupId)             \
    F(2, xj::Text, clientGroupName)

namespace TwEntities {
XJ_MESSAGE(ClientGroupEntity, 28, 0, TWENTITIES_CLIENTGROUPENTITY_FIELDS)
}  // namespace TwEntities
