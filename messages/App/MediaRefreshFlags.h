#pragma once

#include "xml/XJMessage.h"

// Media refresh switches.
#define APP_MEDIAREFRESHFLAGS_FIELDS(F) F(1, xj::Int64, refreshOnRetirementThreshold)

namespace App {
XJ_MESSAGE(MediaRefreshFlags, 308, 0, APP_MEDIAREFRESHFLAGS_FIELDS)
}  // namespace App
