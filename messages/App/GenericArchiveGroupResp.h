#pragma once

#include "messages/App/GenericResp.h"
#include "xml/XJMessage.h"

// Response of storage policy and copy requests: the status word (the handler's error type) and the
// generic response.
#define APP_GENERICARCHIVEGROUPRESP_FIELDS(F) \
    F(1, xj::Int64, status)                   \
    F(2, xj::Object<App::GenericResp>, genericResp)

namespace App {
XJ_MESSAGE(GenericArchiveGroupResp, 336, 0, APP_GENERICARCHIVEGROUPRESP_FIELDS)
}  // namespace App
