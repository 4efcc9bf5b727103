#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// Answer of a content-indexing settings change.
#define VUZEZ_CONTENTINDEXINGCONTROLRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(ContentIndexingControlResp, 388, 0xd000408, VUZEZ_CONTENTINDEXINGCONTROLRESP_FIELDS)
}  // namespace VUZez
