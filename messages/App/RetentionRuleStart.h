#pragma once

#include "xml/XJMessage.h"

// Calendar and start points of the full-backup rules.
#define APP_RETENTIONRULESTART_FIELDS(F) \
    F(1, xj::Int64, calendarId)          \
    F(2, xj::Int64, weekStart)           \
    F(3, xj::Int64, monthStart)          \
    F(4, xj::Int64, yearStart)           \
    F(5, xj::Int64, minutesSinceDayStarts)

namespace App {
XJ_MESSAGE(RetentionRuleStart, 312, 0, APP_RETENTIONRULESTART_FIELDS)
}  // namespace App
