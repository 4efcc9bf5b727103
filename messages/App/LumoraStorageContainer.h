#pragma once

#include "xml/XJMessage.h"

// What the Lumora cloud storage service provisioned for one storage entry: the container it holds the
// entry's data in.
#define APP_LUMORASTORAGECONTAINER_FIELDS(F) \
    F(1, xj::Int64, containerId)             \
    F(2, xj::Text, containerName)

namespace App {
XJ_MESSAGE(LumoraStorageContainer, 3182, 0, APP_LUMORASTORAGECONTAINER_FIELDS)
}  // namespace App
