#pragma once

#include "xml/XJMessage.h"

// Generic response of media-management requests: the error code and its text, both only on failure.
#define MEDIAMANAGER_GENERICRESP_FIELDS(F) \
    F(1, xj::Int64, errorCode)             \
    F(2, xj::Text, errorMessage)

namespace MediaManager {
XJ_MESSAGE(GenericResp, 2, 0, MEDIAMANAGER_GENERICRESP_FIELDS)
}  // namespace MediaManager
