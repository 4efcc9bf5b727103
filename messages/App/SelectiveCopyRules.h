#pragma once

#include "messages/App/TwelveHourTime.h"
#include "xml/XJMessage.h"

// Which full backups a selective copy takes: a frequency code and the values it needs.
#define APP_SELECTIVECOPYRULES_FIELDS(F)             \
    F(1, xj::Int64, frequency)                       \
    F(2, xj::Object<App::TwelveHourTime>, timeOfDay) \
    F(3, xj::Int64, weekday)                         \
    F(4, xj::Int64, dayOfMonth)                      \
    F(6, xj::Int64, everyNDays)                      \
    F(7, xj::Int64, everyNTimeOfDay2)                \
    F(8, xj::Int64, everyNTimeOfDay)                 \
    F(9, xj::Int64, everyNWeeks)                     \
    F(10, xj::Int64, everyNMonths)                   \
    F(13, xj::Int64, allFulls)                       \
    F(14, xj::Int64, periodShift)

namespace App {
XJ_MESSAGE(SelectiveCopyRules, 323, 0, APP_SELECTIVECOPYRULES_FIELDS)
}  // namespace App
