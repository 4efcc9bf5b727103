#pragma once

#include "messages/TwEntities/GenericEntity.h"
#include "xml/XJMessage.h"

// The application entities associated with something (a policy, a copy, a property request).
#define APP_ASSOCIATIONS_FIELDS(F) F(1, xj::List<TwEntities::GenericEntity>, associations)

namespace App {
XJ_MESSAGE(Associations, 290, 0, APP_ASSOCIATIONS_FIELDS)
}  // namespace App
