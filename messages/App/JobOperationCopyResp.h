#pragma once

#include "messages/App/GenericResp.h"
#include "xml/XJMessage.h"

// The outcome of a job operation, one for the whole request.
#define APP_JOBOPERATIONCOPYRESP_FIELDS(F) F(2, xj::Object<App::GenericResp>, response)

namespace App {
XJ_MESSAGE(JobOperationCopyResp, 1197, 0, APP_JOBOPERATIONCOPYRESP_FIELDS)
}  // namespace App
