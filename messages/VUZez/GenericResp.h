#pragma once

#include "xml/XJMessage.h"

// Error object of the association queries: an error code (0 none) and its text.
#define VUZEZ_GENERICRESP_FIELDS(F) \
    F(1, xj::Int64, errorCode)      \
    F(2, xj::Text, errorMessage)

namespace VUZez {
XJ_MESSAGE(GenericResp, 1, 0xdf2be27, VUZEZ_GENERICRESP_FIELDS)
}  // namespace VUZez
