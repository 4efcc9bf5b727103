#pragma once

#include "xml/XJMessage.h"

// A ZorozUdede or another client, named by its client id and (host) name.
#define TWENTITIES_ZOROZUDEDEENTITY_FIELDS(F) \
    F(0, xj::Int64, clientId)                 \
    F(1, xj::Text, clientName)

namespace TwEntities {
XJ_MESSAGE(ZorozUdedeEntity, 14, 0, TWENTITIES_ZOROZUDEDEENTITY_FIELDS)
}  // namespace TwEntities
