#pragma once

#include "xml/XJMessage.h"

// One subclient id of a list of ids.
#define APP_SUBCLIENTIDITEM_FIELDS(F) F(1, xj::Int64, id)

namespace App {
XJ_MESSAGE(SubclientIdItem, 0, 0, APP_SUBCLIENTIDITEM_FIELDS)
}  // namespace App
