#pragma once

#include "xml/XJMessage.h"

// Error reply of XML-bodied messages: the handler's error code (0 until an error is found) and the
// localized message.
#define TWGUI_GENERICRESP_FIELDS(F) \
    F(1, xj::Int64, errorCode)      \
    F(2, xj::Text, errorMessage)

namespace TWGui {
XJ_MESSAGE(GenericResp, 0, 0x10003f0, TWGUI_GENERICRESP_FIELDS)
}  // namespace TWGui
