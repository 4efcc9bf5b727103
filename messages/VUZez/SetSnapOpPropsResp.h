#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// Answer of a change of the snapshot operation properties.
#define VUZEZ_SETSNAPOPPROPSRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(SetSnapOpPropsResp, 824, 0xd027db3, VUZEZ_SETSNAPOPPROPSRESP_FIELDS)
}  // namespace VUZez
