#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// Answer of the global secondary-copy policy link.
#define VUZEZ_USEGLOBALAUXCOPYPOLICYRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(UseGlobalAuxcopyPolicyResp, 753, 0, VUZEZ_USEGLOBALAUXCOPYPOLICYRESP_FIELDS)
}  // namespace VUZez
