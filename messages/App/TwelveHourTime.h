#pragma once

#include "messages/App/TimeOfDay.h"
#include "xml/XJMessage.h"

// A time of day on a 12-hour clock with its after-noon switch.
#define APP_TWELVEHOURTIME_FIELDS(F)            \
    F(1, xj::Object<App::TimeOfDay>, clockTime) \
    F(2, xj::Int64, afterNoon)

namespace App {
XJ_MESSAGE(TwelveHourTime, 306, 0, APP_TWELVEHOURTIME_FIELDS)
}  // namespace App
