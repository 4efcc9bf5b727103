#pragma once

#include "xml/XJMessage.h"

// A clock time or a duration in hours, minutes and seconds.
#define APP_TIMEOFDAY_FIELDS(F) \
    F(1, xj::Int64, hours)      \
    F(2, xj::Int64, minutes)    \
    F(3, xj::Int64, seconds)

namespace App {
XJ_MESSAGE(TimeOfDay, 298, 0, APP_TIMEOFDAY_FIELDS)
}  // namespace App
