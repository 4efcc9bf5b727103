#pragma once

#include "messages/App/StoragePolicyCopySizeInfo.h"
#include "xml/XJMessage.h"

// The sizes of the copies asked for, in copy id order.
#define APP_GETSTORAGEPOLICYCOPYSIZEINFORESP_FIELDS(F) \
    F(1, xj::List<App::StoragePolicyCopySizeInfo>, copySizes)

namespace App {
XJ_MESSAGE(GetStoragePolicyCopySizeInfoResp, 0, 0, APP_GETSTORAGEPOLICYCOPYSIZEINFORESP_FIELDS)
}  // namespace App
