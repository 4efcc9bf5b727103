/*
 * Groups a copy's retention settings into one message: the switches in App::RetentionFlags, the
 * limits in days, cycles, archiver days and jobs, three extended rules, their start points and two
 * data-aging enable values. A negative retentionDays or retentionCycles means no limit, not a
 * count.
 */
#pragma once

#include "messages/App/ExtendedRetentionRule.h"
#include "messages/App/RetentionFlags.h"
#include "messages/App/RetentionRuleStart.h"
#include "xml/XJMessage.h"

// Basic and extended retention of a copy; negative days or cycles mean infinite.
#define APP_RETENTIONRULES_FIELDS(F)                            \
    F(1, xj::Object<App::RetentionFlags>, flags)                \
    F(2, xj::Int64, retentionDays)                              \
    F(3, xj::Int64, retentionCycles)                            \
    F(4, xj::Int64, archiverRetentionDays)                      \
    F(5, xj::Int64, retentionJobs)                              \
    F(6, xj::Object<App::ExtendedRetentionRule>, extendedRule1) \
    F(7, xj::Object<App::ExtendedRetentionRule>, extendedRule2) \
    F(8, xj::Object<App::ExtendedRetentionRule>, extendedRule3) \
    F(9, xj::Object<App::RetentionRuleStart>, ruleStart)        \
    F(10, xj::Int64, dataAgingEnable1)                          \
    F(11, xj::Int64, dataAgingEnable2)

namespace App {
// The extended rules sit in fixed fields 6 to 8 rather than a list, so no more than three can be
// carried.
XJ_MESSAGE(RetentionRules, 315, 0, APP_RETENTIONRULES_FIELDS)
}  // namespace App
