#pragma once

#include "xml/XJMessage.h"

// One entry of a copy's application region map, stored as part of the copy description's text.
#define APP_COPYAPPREGIONMAP_FIELDS(F)

namespace App {
XJ_MESSAGE(CopyAppRegionMap, 0, 0, APP_COPYAPPREGIONMAP_FIELDS)
}  // namespace App
