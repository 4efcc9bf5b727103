#pragma once

#include "messages/App/ArchGroupCopySubset.h"
#include "messages/TwEntities/GenericEntity.h"
#include "messages/VUZez/GenericResp.h"
#include "xml/XJMessage.h"

// The subclient associations of a copy (the copy subset view and its included entities), and of a
// storage policy's backup copy (kind 1) or deferred catalog; the selectors choose what the view holds.
#define VUZEZ_GETCOPYTOAPPASSOCIATIONREQ_FIELDS(F) \
    F(1, xj::Int64, copyId)                        \
    F(2, xj::Int64, storagePolicyId)               \
    F(3, xj::Int64, firstSelector)                 \
    F(4, xj::Int64, secondSelector)
#define VUZEZ_GETCOPYTOAPPASSOCIATIONRESP_FIELDS(F)    \
    F(1, xj::Object<App::ArchGroupCopySubset>, subset) \
    F(2, xj::Object<VUZez::GenericResp>, error)        \
    F(4, xj::List<TwEntities::GenericEntity>, includedEntities)
#define VUZEZ_GETARCHGROUPTOAPPASSOCIATIONSREQ_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)                     \
    F(2, xj::Int64, firstSelector)                       \
    F(3, xj::Int64, secondSelector)                      \
    F(4, xj::Int64, associationKind)

namespace VUZez {
XJ_MESSAGE(GetCopyToAppAssociationReq, 1081, 0xd404dd8, VUZEZ_GETCOPYTOAPPASSOCIATIONREQ_FIELDS)
XJ_MESSAGE(GetCopyToAppAssociationResp, 1082, 0xdc96dd6, VUZEZ_GETCOPYTOAPPASSOCIATIONRESP_FIELDS)
XJ_MESSAGE(GetArchGroupToAppAssociationsReq, 1080, 0xd1e7279, VUZEZ_GETARCHGROUPTOAPPASSOCIATIONSREQ_FIELDS)
}  // namespace VUZez
