#pragma once

#include "messages/TwEntities/TWDate.h"
#include "xml/XJMessage.h"

// Rules for starting a new deduplication database; each rule switch is 0 off, 1 on, 2 unchanged.
#define APP_NEWDDBRULES_FIELDS(F) \
    F(1, xj::Int64, dayRule)      \
    F(2, xj::Int64, days)         \
    F(3, xj::Int64, sizeRule)     \
    F(4, xj::Int64, sizeTB)       \
    F(5, xj::Int64, monthRule)    \
    F(6, xj::Int64, months)       \
    F(7, xj::Object<TwEntities::TWDate>, monthRuleStart)

namespace App {
XJ_MESSAGE(NewDDBRules, 321, 0, APP_NEWDDBRULES_FIELDS)
}  // namespace App
