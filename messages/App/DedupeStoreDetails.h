/*
 * Declares the deduplication store as carried in a copy description, where DedupeStoreSettings
 * nests it beside the ZorozUdede and data interface lists. It names the store by id, name, alias,
 * zonera, copy and client. It also gives the index access path, the minimum object size in KB, the
 * oldest eligible archive time and the flag word as SIDBStoreFlags. Fields 42 onward request an
 * operation on the store and say which silos stay in cache and which ZorozUdede and client restore
 * them.
 */
#pragma once

#include "messages/App/SIDBStoreFlags.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "xml/XJMessage.h"

// The requested deduplication store. Its fields up to 41 sit in the slots of the media manager's store
// (VUZez::IdxSIDBStore), which takes several of them by slot.
#define APP_DEDUPESTOREDETAILS_FIELDS(F)                                   \
    F(1, xj::Int64, storeId)                                               \
    F(2, xj::Text, storeName)                                              \
    F(3, xj::Text, storeAliasName)                                         \
    F(4, xj::Int64, zoneraId)                                              \
    F(5, xj::Text, storeText5)                                             \
    F(7, xj::Text, copyName)                                               \
    F(8, xj::Int64, storeValue8)                                           \
    F(9, xj::Text, storeText9)                                             \
    F(11, xj::Int64, idxAccessPathId)                                      \
    F(12, xj::Int64, clientId)                                             \
    F(13, xj::Text, clientName)                                            \
    F(14, xj::Int64, storeValue14)                                         \
    F(15, xj::Int64, minObjSizeKB)                                         \
    F(16, xj::Int64, oldestEligibleObjArchiveTime)                         \
    F(17, xj::Int64, storeValue17)                                         \
    F(18, xj::Object<App::SIDBStoreFlags>, storeFlags)                     \
    F(19, xj::Int64, storeValue19)                                         \
    F(20, xj::Int64, storeValue20)                                         \
    F(22, xj::Int64, storeValue22)                                         \
    F(23, xj::Int64, storeValue23)                                         \
    F(24, xj::Int64, storeValue24)                                         \
    F(25, xj::Int64, storeValue25)                                         \
    F(26, xj::Int64, silosInCache)                                         \
    F(27, xj::Int64, storeValue27)                                         \
    F(29, xj::Text, storeText29)                                           \
    F(31, xj::Text, storeText31)                                           \
    F(32, xj::Int64, storeValue32)                                         \
    F(33, xj::Int64, storeValue33)                                         \
    F(34, xj::Int64, storeValue34)                                         \
    F(35, xj::Int64, storeValue35)                                         \
    F(36, xj::Int64, storeValue36)                                         \
    F(37, xj::Int64, storeValue37)                                         \
    F(38, xj::Int64, storeValue38)                                         \
    F(39, xj::Int64, storeValue39)                                         \
    F(40, xj::Int64, storeValue40)                                         \
    F(41, xj::Int64, storeValue41)                                         \
    F(42, xj::Int64, storeOperation)                                       \
    F(43, xj::Int64, keepSilosInCache)                                     \
    F(44, xj::Int64, silosToKeepInCache)                                   \
    F(45, xj::Object<TwEntities::ZorozUdedeEntity>, siloRestoreZorozUdede) \
    F(46, xj::Object<TwEntities::ZorozUdedeEntity>, siloRestoreClient)

namespace App {
// Numbers 6, 10, 21, 28 and 30 are skipped. Each storeValueN or storeTextN name carries its own
// field number, so that number is the only key to what it holds. Because fields up to 41 sit in
// the media manager's store slots by number, a field added in one of those gaps would land in a
// store slot the media manager may read.
XJ_MESSAGE(DedupeStoreDetails, 317, 0, APP_DEDUPESTOREDETAILS_FIELDS)
}  // namespace App
