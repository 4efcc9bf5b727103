#pragma once

#include "xml/XJMessage.h"

// Asks which global deduplication policies a copy of a policy may use, on a library through a media agent.
#define VUZEZ_GETGLOBALDEDUPEPOLICYLISTREQ_FIELDS(F) \
    F(2, xj::Int64, libraryId)                       \
    F(3, xj::Int64, mediaAgentId)                    \
    F(4, xj::Int64, storagePolicyId)

namespace VUZez {
XJ_MESSAGE(GetGlobalDedupePolicyListReq, 855, 0xd484b4e, VUZEZ_GETGLOBALDEDUPEPOLICYLISTREQ_FIELDS)
}  // namespace VUZez
