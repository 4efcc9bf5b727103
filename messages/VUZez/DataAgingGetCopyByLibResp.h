#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/LibCopyAssociation.h"
#include "xml/XJMessage.h"

// The storage policies and copies of each library asked for, in request order.
#define VUZEZ_DATAAGINGGETCOPYBYLIBRESP_FIELDS(F) \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo) \
    F(3, xj::List<VUZez::LibCopyAssociation>, libraries)

namespace VUZez {
XJ_MESSAGE(DataAgingGetCopyByLibResp, 713, 0, VUZEZ_DATAAGINGGETCOPYBYLIBRESP_FIELDS)
}  // namespace VUZez
