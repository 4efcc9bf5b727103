#pragma once

#include "messages/App/DataInterface.h"
#include "messages/VUZez/IdxSIDBStore.h"
#include "messages/VUZez/ParallelDedupConfig.h"
#include "xml/XJMessage.h"

// Asks the media manager to create (operation 1, 13 for a SILO copy) or update (3) the deduplication stores
// of a copy.
#define VUZEZ_PARALLELDEDUPCONFIGREQ_FIELDS(F)           \
    F(2, xj::Int64, zoneraId)                            \
    F(3, xj::Int64, copyId)                              \
    F(5, xj::Int64, storeOperation)                      \
    F(6, xj::Int64, requestValue6)                       \
    F(7, xj::Int64, requestValue7)                       \
    F(8, xj::Object<VUZez::IdxSIDBStore>, store)         \
    F(9, xj::Object<VUZez::ParallelDedupConfig>, config) \
    F(10, xj::List<App::DataInterface>, dataInterfaces)  \
    F(11, xj::Int64, requestValue11)

namespace VUZez {
XJ_MESSAGE(ParallelDedupConfigReq, 270, 0, VUZEZ_PARALLELDEDUPCONFIGREQ_FIELDS)
}  // namespace VUZez
