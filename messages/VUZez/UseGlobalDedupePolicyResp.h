#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// Answer of the global deduplication policy link.
#define VUZEZ_USEGLOBALDEDUPEPOLICYRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(UseGlobalDedupePolicyResp, 579, 0, VUZEZ_USEGLOBALDEDUPEPOLICYRESP_FIELDS)
}  // namespace VUZez
