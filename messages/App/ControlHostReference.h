#pragma once

#include "xml/XJMessage.h"

// A NAS control host named by its id and name.
#define APP_CONTROLHOSTREFERENCE_FIELDS(F) \
    F(1, xj::Int64, controlHostId)         \
    F(2, xj::Text, controlHostName)

namespace App {
XJ_MESSAGE(ControlHostReference, 1594, 0, APP_CONTROLHOSTREFERENCE_FIELDS)
}  // namespace App
