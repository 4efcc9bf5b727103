#pragma once

#include "xml/XJMessage.h"

// A vFiler or vserver: its name, the pool it was found through, a flag and the snapshot-relation node's
// text.
#define VUZEZ_VFILERINFO_FIELDS(F) \
    F(1, xj::Text, name)           \
    F(2, xj::Text, poolId)         \
    F(3, xj::Int64, flag)          \
    F(4, xj::Text, vfilerText)

namespace VUZez {
XJ_MESSAGE(VFilerInfo, 787, 0xda1888e, VUZEZ_VFILERINFO_FIELDS)
}  // namespace VUZez
