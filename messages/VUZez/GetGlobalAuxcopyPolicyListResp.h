#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/GACPStoragePolicyInfo.h"
#include "xml/XJMessage.h"

// The asking policy's stream limit and the global secondary-copy policies the user may use.
#define VUZEZ_GETGLOBALAUXCOPYPOLICYLISTRESP_FIELDS(F) \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)      \
    F(4, xj::Int64, maxStreams)                        \
    F(5, xj::List<VUZez::GACPStoragePolicyInfo>, policies)

namespace VUZez {
XJ_MESSAGE(GetGlobalAuxcopyPolicyListResp, 806, 0xdf95480, VUZEZ_GETGLOBALAUXCOPYPOLICYLISTRESP_FIELDS)
}  // namespace VUZez
