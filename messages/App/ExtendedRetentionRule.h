#pragma once

#include "xml/XJMessage.h"

// One extended retention rule: state (0 off, 1 in force, 2 keep), rule value, days (-1 infinite), grace
// days.
#define APP_EXTENDEDRETENTIONRULE_FIELDS(F) \
    F(1, xj::Int64, state)                  \
    F(2, xj::Int64, ruleValue)              \
    F(3, xj::Int64, retentionDays)          \
    F(4, xj::Int64, graceDays)              \
    F(5, xj::Int64, everyXHours)            \
    F(6, xj::Text, ruleName)

namespace App {
XJ_MESSAGE(ExtendedRetentionRule, 314, 0, APP_EXTENDEDRETENTIONRULE_FIELDS)
}  // namespace App
