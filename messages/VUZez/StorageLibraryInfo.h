#pragma once

#include "xml/XJMessage.h"

// A library as the library configuration request names it.
#define VUZEZ_STORAGELIBRARYINFO_FIELDS(F) \
    F(1, xj::Int64, libraryId)             \
    F(5, xj::Text, aliasName)              \
    F(22, xj::Int64, configValue)

namespace VUZez {
XJ_MESSAGE(StorageLibraryInfo, 596, 0, VUZEZ_STORAGELIBRARYINFO_FIELDS)
}  // namespace VUZez
