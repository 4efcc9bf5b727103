#pragma once

#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// The dependent copies with their policy, storage pool, type, deduplication mark and retention.
#define VUZEZ_GETDEPENDENTCOPYLISTRESP_FIELDS(F)  \
    F(1, xj::Object<VUZez::ErrorInfo>, errorInfo) \
    F(2, xj::List<App::StoragePolicyCopyInfo>, copies)

namespace VUZez {
XJ_MESSAGE(GetDependentCopyListResp, 1114, 0xd911f2c, VUZEZ_GETDEPENDENTCOPYLISTRESP_FIELDS)
}  // namespace VUZez
