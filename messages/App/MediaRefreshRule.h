#pragma once

#include "messages/App/MediaRefreshFlags.h"
#include "messages/App/MonthsAndDays.h"
#include "xml/XJMessage.h"

// When a copy's media are refreshed: after they were written, before they age, or past a percentage.
#define APP_MEDIAREFRESHRULE_FIELDS(F)                 \
    F(1, xj::Object<App::MediaRefreshFlags>, flags)    \
    F(2, xj::Object<App::MonthsAndDays>, afterWritten) \
    F(3, xj::Object<App::MonthsAndDays>, beforeAged)   \
    F(4, xj::Int64, percentage)

namespace App {
XJ_MESSAGE(MediaRefreshRule, 309, 0, APP_MEDIAREFRESHRULE_FIELDS)
}  // namespace App
