#pragma once

#include "messages/AstrelOperations/QPruneDataInfo.h"
#include "xml/XJMessage.h"

// The jobs to delete, with the requester's text.
#define ASTRELOPERATIONS_PRUNEJOBS_FIELDS(F)                        \
    F(1, xj::List<AstrelOperations::QPruneDataInfo>, pruneDataInfo) \
    F(2, xj::Text, description)

namespace AstrelOperations {
XJ_MESSAGE(PruneJobs, 19, 0, ASTRELOPERATIONS_PRUNEJOBS_FIELDS)
}  // namespace AstrelOperations
