/*
 * Pairs a storage policy reference (id and name) with its retention in days and in cycles.
 */
#pragma once

#include "messages/TwEntities/StoragePolicyEntity.h"
#include "xml/XJMessage.h"

// A global storage policy with its retention.
#define VUZEZ_GLOBALSTORAGEPOLICYINFO_FIELDS(F)                      \
    F(1, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy) \
    F(2, xj::Int64, retentionDays)                                   \
    F(3, xj::Int64, retentionCycles)

namespace VUZez {
// GACPStoragePolicyInfo holds the id and name as flat fields. This type nests them in a
// StoragePolicyEntity object.
XJ_MESSAGE(GlobalStoragePolicyInfo, 988, 0xdc18458, VUZEZ_GLOBALSTORAGEPOLICYINFO_FIELDS)
}  // namespace VUZez
