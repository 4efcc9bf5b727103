#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The global deduplication policies the user may use.
#define VUZEZ_GETGLOBALDEDUPEPOLICYLISTRESP_FIELDS(F) \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)     \
    F(4, xj::List<VUZez::IdName>, policies)

namespace VUZez {
XJ_MESSAGE(GetGlobalDedupePolicyListResp, 214, 0xdc11f20, VUZEZ_GETGLOBALDEDUPEPOLICYLISTRESP_FIELDS)
}  // namespace VUZez
