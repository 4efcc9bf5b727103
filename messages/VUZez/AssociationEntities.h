/*
 * Declares four association queries, each with a request and a response. Each query either names a
 * storage policy copy (copyId with storagePolicyId) or names a storage policy alone with an
 * association kind. Every response carries a GenericResp error and a list of GenericEntity items.
 * The included and excluded sides use separate response field lists, so their shapes differ.
 */
#pragma once

#include "messages/TwEntities/GenericEntity.h"
#include "messages/VUZez/GenericResp.h"
#include "xml/XJMessage.h"

// The entities included in, or excluded from, the association of a copy (by copy and policy) or of a
// storage policy's backup copy (kind 1) or deferred catalog (kind 2); noFilter asks for every excluded one.
#define VUZEZ_GETCOPYTOAPPINCLUDEDENTITIESREQ_FIELDS(F) \
    F(1, xj::Int64, copyId)                             \
    F(2, xj::Int64, storagePolicyId)
// The storage policy variant names no copy. associationKind 1 selects the backup copy association
// and 2 selects the deferred catalog.
#define VUZEZ_GETARCHGROUPTOAPPINCLUDEDENTITIESREQ_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)                         \
    F(2, xj::Int64, associationKind)
// Same as the included copy request at fields 1 and 2, plus noFilter at field 3.
#define VUZEZ_GETCOPYTOAPPEXCLUDEDENTITIESREQ_FIELDS(F) \
    F(1, xj::Int64, copyId)                             \
    F(2, xj::Int64, storagePolicyId)                    \
    F(3, xj::Int64, noFilter)
// Same as the included storage policy request at fields 1 and 2, plus noFilter at field 3.
#define VUZEZ_GETARCHGROUPTOAPPEXCLUDEDENTITIESREQ_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)                         \
    F(2, xj::Int64, associationKind)                         \
    F(3, xj::Int64, noFilter)
// Both included responses use this list, so changing it changes both. The error sits at field 2
// and the entities at field 3.
#define VUZEZ_INCLUDEDENTITIESRESP_FIELDS(F)    \
    F(2, xj::Object<VUZez::GenericResp>, error) \
    F(3, xj::List<TwEntities::GenericEntity>, entities)
// Both excluded responses use this list. Its numbers are one lower than the included list (error
// 1, entities 2), so the two response shapes cannot stand in for each other.
#define VUZEZ_EXCLUDEDENTITIESRESP_FIELDS(F)    \
    F(1, xj::Object<VUZez::GenericResp>, error) \
    F(2, xj::List<TwEntities::GenericEntity>, entities)

namespace VUZez {
// Each of the eight messages gets its own pair of numbers, even where two responses share a field
// list.
XJ_MESSAGE(GetCopyToAppIncludedEntitiesReq, 1090, 0xdad9e26, VUZEZ_GETCOPYTOAPPINCLUDEDENTITIESREQ_FIELDS)
XJ_MESSAGE(GetCopyToAppIncludedEntitiesResp, 1089, 0xd062748, VUZEZ_INCLUDEDENTITIESRESP_FIELDS)
XJ_MESSAGE(GetArchGroupToAppIncludedEntitiesReq, 1088, 0xdbef78e,
           VUZEZ_GETARCHGROUPTOAPPINCLUDEDENTITIESREQ_FIELDS)
XJ_MESSAGE(GetArchGroupToAppIncludedEntitiesResp, 1087, 0xd1ffae0, VUZEZ_INCLUDEDENTITIESRESP_FIELDS)
XJ_MESSAGE(GetCopyToAppExcludedEntitiesReq, 1105, 0xdb6ec58, VUZEZ_GETCOPYTOAPPEXCLUDEDENTITIESREQ_FIELDS)
XJ_MESSAGE(GetCopyToAppExcludedEntitiesResp, 1103, 0xd269f56, VUZEZ_EXCLUDEDENTITIESRESP_FIELDS)
XJ_MESSAGE(GetArchGroupToAppExcludedEntitiesReq, 1102, 0xdc845c0,
           VUZEZ_GETARCHGROUPTOAPPEXCLUDEDENTITIESREQ_FIELDS)
XJ_MESSAGE(GetArchGroupToAppExcludedEntitiesResp, 1104, 0xd4072ee, VUZEZ_EXCLUDEDENTITIESRESP_FIELDS)
}  // namespace VUZez
