#pragma once

#include "xml/XJMessage.h"

// The hardware of a media host as the media library sees it for a scale-out pool. The handlers read the
// qualification by its storage slot (14), so the text fields before it stay declared.
#define MEDIAMANAGER_WSPLATFORMHWINFO_FIELDS(F) \
    F(1, xj::Text, hostName)                    \
    F(2, xj::Text, platformModel)               \
    F(3, xj::Int64, cpuCores)                   \
    F(4, xj::Int64, memoryGB)                   \
    F(5, xj::Int64, dataDisks)                  \
    F(6, xj::Int64, cacheDisks)                 \
    F(7, xj::Int64, networkGbps)                \
    F(8, xj::Int64, scaleOutQualified)

namespace MediaManager {
XJ_MESSAGE(WSPlatformHwInfo, 0, 0, MEDIAMANAGER_WSPLATFORMHWINFO_FIELDS)
}  // namespace MediaManager
