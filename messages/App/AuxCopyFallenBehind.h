#pragma once

#include "xml/XJMessage.h"

// Alert thresholds of a secondary copy that falls behind; each state is 0 off, 1 on, 2 keep.
#define APP_AUXCOPYFALLENBEHIND_FIELDS(F) \
    F(1, xj::Int64, alert)                \
    F(2, xj::Int64, amountState)          \
    F(3, xj::Int64, amountGB)             \
    F(4, xj::Int64, daysState)            \
    F(5, xj::Int64, days)                 \
    F(6, xj::Int64, hoursState)           \
    F(7, xj::Int64, hours)

namespace App {
XJ_MESSAGE(AuxCopyFallenBehind, 326, 0, APP_AUXCOPYFALLENBEHIND_FIELDS)
}  // namespace App
