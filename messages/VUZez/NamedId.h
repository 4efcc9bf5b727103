#pragma once

#include "xml/XJMessage.h"

// An id with its name, as the media records carry them.
#define VUZEZ_NAMEDID_FIELDS(F) \
    F(1, xj::Int64, id)         \
    F(2, xj::Text, name)

namespace VUZez {
XJ_MESSAGE(NamedId, 237, 0, VUZEZ_NAMEDID_FIELDS)
}  // namespace VUZez
