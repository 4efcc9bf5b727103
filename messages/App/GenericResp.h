#pragma once

#include "xml/XJMessage.h"

// Generic response of XML requests: the mapped error code, the error text, the warning code and text.
#define APP_GENERICRESP_FIELDS(F) \
    F(1, xj::Int64, errorCode)    \
    F(2, xj::Text, errorMessage)  \
    F(3, xj::Int64, warningCode)  \
    F(4, xj::Text, warningMessage)

namespace App {
XJ_MESSAGE(GenericResp, 1595, 0, APP_GENERICRESP_FIELDS)
}  // namespace App
