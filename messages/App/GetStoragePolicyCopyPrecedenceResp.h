#pragma once

#include "messages/App/GenericResp.h"
#include "messages/App/StoragePolicyCopyPrecedence.h"
#include "xml/XJMessage.h"

// The copies that serve what the request names, each with its storage policy and precedence.
#define APP_GETSTORAGEPOLICYCOPYPRECEDENCERESP_FIELDS(F) \
    F(1, xj::Object<App::GenericResp>, response)         \
    F(2, xj::List<App::StoragePolicyCopyPrecedence>, precedences)

namespace App {
XJ_MESSAGE(GetStoragePolicyCopyPrecedenceResp, 1652, 0, APP_GETSTORAGEPOLICYCOPYPRECEDENCERESP_FIELDS)
}  // namespace App
