#pragma once

#include "messages/App/TimeOfDay.h"
#include "xml/XJMessage.h"

// Waits of a copy while resources are offline and while they are busy.
#define APP_TIMEOFDAYPAIR_FIELDS(F)               \
    F(1, xj::Object<App::TimeOfDay>, offlineWait) \
    F(2, xj::Object<App::TimeOfDay>, busyWait)

namespace App {
XJ_MESSAGE(TimeOfDayPair, 313, 0, APP_TIMEOFDAYPAIR_FIELDS)
}  // namespace App
