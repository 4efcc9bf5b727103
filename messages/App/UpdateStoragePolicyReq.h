/*
 * Declares the request to change a storage policy, which it names with a StoragePolicyEntity. It
 * carries new values for the name, description, maxStreams, dedupeBlockSizeKB, the aux copy alert
 * limits and the time zone, and it also names an incremental and a log policy. Storage entries
 * come as a list. The same message carries scaleoutOperation and a ScaleoutConfiguration for the
 * scale-out pool case. The old and new media passwords are xj::Bytes, not Text. Field numbers 4
 * and 5 are unused.
 */
#pragma once

#include "messages/App/ScaleoutConfiguration.h"
#include "messages/App/Storage.h"
#include "messages/App/StoragePolicyFlags.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/TimeZoneEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Changes the properties of a storage policy, or (with scaleoutOperation) its scale-out pool.
#define APP_UPDATESTORAGEPOLICYREQ_FIELDS(F)                             \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)      \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)                   \
    F(2, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy)     \
    F(3, xj::Text, newName)                                              \
    F(6, xj::Int64, maxStreams)                                          \
    F(7, xj::Object<App::StoragePolicyFlags>, policyFlags)               \
    F(8, xj::Text, description)                                          \
    F(9, xj::Object<TwEntities::StoragePolicyEntity>, incrementalPolicy) \
    F(10, xj::Int64, dedupeBlockSizeKB)                                  \
    F(11, xj::Int64, auxCopyAlertGB)                                     \
    F(12, xj::Int64, auxCopyAlertDays)                                   \
    F(13, xj::Int64, forceFull)                                          \
    F(14, xj::Bytes, oldMediaPassword)                                   \
    F(15, xj::Bytes, newMediaPassword)                                   \
    F(16, xj::Int64, timeZoneType)                                       \
    F(17, xj::Object<TwEntities::TimeZoneEntity>, timeZone)              \
    F(18, xj::Int64, extendSubclientAssociation)                         \
    F(19, xj::List<App::Storage>, storage)                               \
    F(20, xj::Int64, scaleoutOperation)                                  \
    F(21, xj::Object<App::ScaleoutConfiguration>, scaleout)              \
    F(22, xj::Object<TwEntities::StoragePolicyEntity>, logPolicy)

namespace App {
// StoragePolicyFlags is the same message that StoragePolicyCopyInfo uses as policyFlags, so a
// change to that flag list reaches both requests.
XJ_MESSAGE(UpdateStoragePolicyReq, 822, 0, APP_UPDATESTORAGEPOLICYREQ_FIELDS)
}  // namespace App
