#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/GlobalStoragePolicyInfo.h"
#include "xml/XJMessage.h"

// The global storage policies without deduplication the user may use.
#define VUZEZ_GETGLOBALPOLICYLISTRESP_FIELDS(F)   \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo) \
    F(5, xj::List<VUZez::GlobalStoragePolicyInfo>, policies)

namespace VUZez {
XJ_MESSAGE(GetGlobalPolicyListResp, 989, 0xd6083b9, VUZEZ_GETGLOBALPOLICYLISTRESP_FIELDS)
}  // namespace VUZez
