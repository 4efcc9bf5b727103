#pragma once

#include "xml/XJMessage.h"

// Answer of content-indexing operations on listed jobs: "Successful" when they were done.
#define APP_CIOPERATIONSRESP_FIELDS(F) F(1, xj::Text, status)

namespace App {
XJ_MESSAGE(CIOperationsResp, 974, 0, APP_CIOPERATIONSRESP_FIELDS)
}  // namespace App
