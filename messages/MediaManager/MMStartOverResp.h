#pragma once

#include "xml/XJMessage.h"

// Answer of a start-over: 0 and no text on success.
#define MEDIAMANAGER_MMSTARTOVERRESP_FIELDS(F) \
    F(1, xj::Int64, errorCode)                 \
    F(2, xj::Text, errorMessage)

namespace MediaManager {
XJ_MESSAGE(MMStartOverResp, 167, 0, MEDIAMANAGER_MMSTARTOVERRESP_FIELDS)
}  // namespace MediaManager
