#pragma once

#include "xml/XJMessage.h"

// A period of months (of 30 days) and days.
#define APP_MONTHSANDDAYS_FIELDS(F) \
    F(1, xj::Int64, days)           \
    F(2, xj::Int64, months)

namespace App {
XJ_MESSAGE(MonthsAndDays, 297, 0, APP_MONTHSANDDAYS_FIELDS)
}  // namespace App
