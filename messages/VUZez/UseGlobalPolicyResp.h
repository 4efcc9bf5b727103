#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// Answer of the global storage policy link.
#define VUZEZ_USEGLOBALPOLICYRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(UseGlobalPolicyResp, 994, 0, VUZEZ_USEGLOBALPOLICYRESP_FIELDS)
}  // namespace VUZez
