/*
 * Describes a deduplication store as one flat record. It carries the store's names, its copy, its
 * access path id, and the client and name that own the store. It also holds size, age and disk
 * thresholds, silo cache and silo restore settings, and two flag words. Values without a known
 * meaning are named by their field number (storeValueN, storeTextN). This numbering differs from
 * the handlers' storage slots, so map a field to a slot only where the mapping is shown.
 * idxAccessPathId carries the same name as the first field of IdxAccessPath.
 */
#pragma once

#include "xml/XJMessage.h"

// A deduplication store as the media manager takes it. Handlers name some fields by storage slot (field 35
// is slot 59).
#define VUZEZ_IDXSIDBSTORE_FIELDS(F)               \
    F(1, xj::Int64, storeId)                       \
    F(2, xj::Text, storeName)                      \
    F(3, xj::Text, storeAliasName)                 \
    F(4, xj::Int64, zoneraId)                      \
    F(5, xj::Text, storeText5)                     \
    F(6, xj::Int64, copyId)                        \
    F(7, xj::Text, copyName)                       \
    F(8, xj::Int64, storeValue8)                   \
    F(9, xj::Text, storeText9)                     \
    F(11, xj::Int64, idxAccessPathId)              \
    F(12, xj::Int64, clientId)                     \
    F(13, xj::Text, clientName)                    \
    F(14, xj::Int64, storeValue14)                 \
    F(15, xj::Int64, minObjSizeKB)                 \
    F(16, xj::Int64, oldestEligibleObjArchiveTime) \
    F(17, xj::Int64, storeValue17)                 \
    F(18, xj::Int64, flags)                        \
    F(19, xj::Int64, storeValue19)                 \
    F(20, xj::Int64, storeValue20)                 \
    F(22, xj::Int64, diskFreeWarningThresholdMB)   \
    F(23, xj::Int64, storeValue23)                 \
    F(24, xj::Int64, storeValue24)                 \
    F(25, xj::Int64, storeValue25)                 \
    F(26, xj::Int64, silosInCache)                 \
    F(27, xj::Int64, storeValue27)                 \
    F(28, xj::Int64, siloRestoreZorozUdedeId)      \
    F(29, xj::Text, siloRestoreZorozUdedeName)     \
    F(30, xj::Int64, siloRestoreClientId)          \
    F(31, xj::Text, siloRestoreClientName)         \
    F(32, xj::Int64, storeValue32)                 \
    F(33, xj::Int64, storeValue33)                 \
    F(34, xj::Int64, storeValue34)                 \
    F(35, xj::Int64, storeValue35)                 \
    F(36, xj::Int64, storeValue36)                 \
    F(37, xj::Int64, storeValue37)                 \
    F(38, xj::Int64, storeValue38)                 \
    F(39, xj::Int64, storeValue39)                 \
    F(40, xj::Int64, storeValue40)                 \
    F(41, xj::Int64, storeValue41)                 \
    F(55, xj::Int64, extendedFlags)

namespace VUZez {
// Field numbers skip 10, 21 and 42 through 54, and extendedFlags sits alone at 55, separate from
// flags at 18.
XJ_MESSAGE(IdxSIDBStore, 759, 0, VUZEZ_IDXSIDBSTORE_FIELDS)
}  // namespace VUZez
