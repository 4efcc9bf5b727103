#pragma once

#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// A storage policy with the copies that write to a library.
#define VUZEZ_ARCHGROUPANDCOPYINFO_FIELDS(F)       \
    F(1, xj::Object<VUZez::IdName>, storagePolicy) \
    F(2, xj::List<VUZez::IdName>, copies)

namespace VUZez {
XJ_MESSAGE(ArchGroupAndCopyInfo, 500, 0, VUZEZ_ARCHGROUPANDCOPYINFO_FIELDS)
}  // namespace VUZez
