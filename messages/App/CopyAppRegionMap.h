#pragma once

#include "xml/XJMessage.h"

// One entry of a copy's application region map, stored as part of the copy description's text: the cloud
// region one application of the copy goes to, by region name or id.
#define APP_COPYAPPREGIONMAP_FIELDS(F) \
    F(1, xj::Int64, appId)             \
    F(2, xj::Int64, regionId)          \
    F(3, xj::Text, regionName)

namespace App {
XJ_MESSAGE(CopyAppRegionMap, 0, 0, APP_COPYAPPREGIONMAP_FIELDS)
}  // namespace App
