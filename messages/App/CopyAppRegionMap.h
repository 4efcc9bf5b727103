#pragma once

#include "xml/XJMessage.h"

// The cloud region one application of a copy goes to, by region name or id.
#define APP_COPYAPPREGIONMAP_FIELDS(F) \
    F(1, xj::Int64, appId)             \
    F(2, xj::Int64, regionId)          \
    F(3, xj::Text, regionName)

namespace App {
XJ_MESSAGE(CopyAppRegionMap, 0, 0, APP_COPYAPPREGIONMAP_FIELDS)
}  // namespace App
