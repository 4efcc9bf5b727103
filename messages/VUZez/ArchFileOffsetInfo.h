#pragma once

#include "xml/XJMessage.h"

// A position within an archive file: the file, its domain, and where the data lies in it.
#define VUZEZ_ARCHFILEOFFSETINFO_FIELDS(F) \
    F(1, xj::Int64, archFileId)            \
    F(2, xj::Int64, zoneraId)              \
    F(3, xj::Int64, offset)                \
    F(4, xj::Int64, length)

namespace VUZez {
XJ_MESSAGE(ArchFileOffsetInfo, 0, 0, VUZEZ_ARCHFILEOFFSETINFO_FIELDS)
}  // namespace VUZez
