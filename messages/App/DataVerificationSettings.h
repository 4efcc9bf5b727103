#pragma once

#include "messages/TwEntities/TWDate.h"
#include "xml/XJMessage.h"

// Data verification of a copy: which backups, from when, for how long.
#define APP_DATAVERIFICATIONSETTINGS_FIELDS(F)      \
    F(1, xj::Int64, verifyAllBackups)               \
    F(2, xj::Int64, verifyAllFulls)                 \
    F(3, xj::Object<TwEntities::TWDate>, startTime) \
    F(4, xj::Int64, validPeriodAlone)               \
    F(5, xj::Int64, validPeriod)                    \
    F(6, xj::Int64, validPeriodType)

namespace App {
XJ_MESSAGE(DataVerificationSettings, 324, 0, APP_DATAVERIFICATIONSETTINGS_FIELDS)
}  // namespace App
