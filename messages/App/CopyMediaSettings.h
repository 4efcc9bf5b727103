#pragma once

#include "messages/App/MediaRefreshRule.h"
#include "xml/XJMessage.h"

// Multiplexing factor (non-zero: multiplexing) and media refresh rule of a copy.
#define APP_COPYMEDIASETTINGS_FIELDS(F) \
    F(1, xj::Int64, multiplexingFactor) \
    F(2, xj::Object<App::MediaRefreshRule>, mediaRefresh)

namespace App {
XJ_MESSAGE(CopyMediaSettings, 310, 0, APP_COPYMEDIASETTINGS_FIELDS)
}  // namespace App
