#pragma once

#include "xml/XJMessage.h"

// Reference to a client.
#define TWENTITIES_CLIENTENTITY_FIELDS(F) \
    F(0, xj::Int64, clientId)             \
    F(1, xj::Text, clientName)

namespace TwEntities {
XJ_MESSAGE(ClientEntity, 4, 0x122fd3ae, TWENTITIES_CLIENTENTITY_FIELDS)
}  // namespace TwEntities
