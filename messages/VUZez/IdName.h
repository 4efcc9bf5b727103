#pragma once

#include "xml/XJMessage.h"

// An id with its name.
#define VUZEZ_IDNAME_FIELDS(F) \
    F(1, xj::Int64, id)        \
    F(2, xj::Text, name)

namespace VUZez {
XJ_MESSAGE(IdName, 187, 0xd000003, VUZEZ_IDNAME_FIELDS)
}  // namespace VUZez
