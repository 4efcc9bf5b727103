#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// The media manager's answer to a deduplication store request.
#define VUZEZ_PARALLELDEDUPCONFIGRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(ParallelDedupConfigResp, 71, 0, VUZEZ_PARALLELDEDUPCONFIGRESP_FIELDS)
}  // namespace VUZez
