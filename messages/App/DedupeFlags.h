/*
 * Declares the per-switch form of a copy's deduplication flag word, one Int64 field per switch, so
 * a request can change some switches without restating the rest.
 */
#pragma once

#include "xml/XJMessage.h"

// Switches of the copy's deduplication flag word (1 on, 0 off, 2 or absent unchanged).
#define APP_DEDUPEFLAGS_FIELDS(F)            \
    F(1, xj::Int64, storePriming)            \
    F(2, xj::Int64, velloHighLatency)        \
    F(4, xj::Int64, removeSealedStores)      \
    F(5, xj::Int64, storeEnabled)            \
    F(6, xj::Int64, clientSide)              \
    F(7, xj::Int64, active)                  \
    F(8, xj::Int64, storeToTape)             \
    F(9, xj::Int64, keepActiveSiloInCache)   \
    F(10, xj::Int64, velloFull)              \
    F(11, xj::Int64, siloSpaceManagement)    \
    F(12, xj::Int64, availabilityOption1)    \
    F(13, xj::Int64, availabilityOption2)    \
    F(14, xj::Int64, useGlobalDedupePolicy)  \
    F(15, xj::Int64, globalDedupePolicyCopy) \
    F(16, xj::Int64, dedupeFlag16)           \
    F(17, xj::Int64, velloSourceDiskCache)   \
    F(19, xj::Int64, runWithUnavailablePartitions)

namespace App {
// Field numbers 3 and 18 are skipped, so code adding a switch must not assume the numbers run
// consecutively.
XJ_MESSAGE(DedupeFlags, 303, 0, APP_DEDUPEFLAGS_FIELDS)
}  // namespace App
