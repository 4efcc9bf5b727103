#pragma once

#include "xml/XJMessage.h"

// One job to delete from one copy.
#define ASTRELOPERATIONS_QPRUNEDATAINFO_FIELDS(F) \
    F(1, xj::Int64, jobId)                        \
    F(2, xj::Int64, zoneraId)                     \
    F(3, xj::Int64, pruneFlags)                   \
    F(4, xj::Int64, storagePolicyId)              \
    F(5, xj::Int64, copyId)

namespace AstrelOperations {
XJ_MESSAGE(QPruneDataInfo, 62, 0, ASTRELOPERATIONS_QPRUNEDATAINFO_FIELDS)
}  // namespace AstrelOperations
