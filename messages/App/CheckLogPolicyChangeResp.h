#pragma once

#include "messages/App/GenericResp.h"
#include "xml/XJMessage.h"

// The answer of the log-policy check: its error block, and whether the log storage policy will change.
#define APP_CHECKLOGPOLICYCHANGERESP_FIELDS(F)     \
    F(1, xj::Object<App::GenericResp>, response) \
    F(2, xj::Bool, logPolicyWillChange)

namespace App {
XJ_MESSAGE(CheckLogPolicyChangeResp, 2730, 0, APP_CHECKLOGPOLICYCHANGERESP_FIELDS)
}  // namespace App
