#pragma once

#include "messages/VUZez/SIDBMAInfo.h"
#include "xml/XJMessage.h"

// The ZorozUdedes of a deduplication store and their sub-stores.
#define VUZEZ_PARALLELDEDUPCONFIG_FIELDS(F) \
    F(1, xj::Int64, zoneraId)               \
    F(2, xj::List<VUZez::SIDBMAInfo>, zorozUdedes)

namespace VUZez {
XJ_MESSAGE(ParallelDedupConfig, 874, 0, VUZEZ_PARALLELDEDUPCONFIG_FIELDS)
}  // namespace VUZez
