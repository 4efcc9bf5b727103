/*
 * Declares the request that creates a storage policy and its primary copy. It carries the names
 * and description as text and the primary copy's full settings through StoragePolicyCopyInfo.
 * Other policies (incremental, global, log) are referenced as StoragePolicyEntity objects. Two
 * control hosts use the same ControlHostReference type, next to a client group, a storage list and
 * a scale-out configuration. exportPolicy with exportPath selects the export path instead of
 * creation.
 */
#pragma once

#include "messages/App/ControlHostReference.h"
#include "messages/App/ScaleoutConfiguration.h"
#include "messages/App/Storage.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/ClientGroupEntity.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// Creates a storage policy with its primary copy, or exports the existing policy of that name.
#define APP_CREATESTORAGEPOLICYREQ_FIELDS(F)                             \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)      \
    F(1, xj::Text, storagePolicyName)                                    \
    F(2, xj::Text, primaryCopyName)                                      \
    F(3, xj::Text, description)                                          \
    F(4, xj::Int64, policyKind)                                          \
    F(5, xj::Int64, managerValue)                                        \
    F(6, xj::Int64, numberOfStreams)                                     \
    F(7, xj::Object<TwEntities::StoragePolicyEntity>, incrementalPolicy) \
    F(8, xj::Object<App::StoragePolicyCopyInfo>, primaryCopy)            \
    F(9, xj::Object<TwEntities::ZoneraEntity>, zonera)                   \
    F(10, xj::Int64, dedupeBlockSizeKB)                                  \
    F(11, xj::Object<App::ControlHostReference>, controlHost)            \
    F(12, xj::Object<App::ControlHostReference>, secondControlHost)      \
    F(13, xj::Object<TwEntities::StoragePolicyEntity>, globalPolicy)     \
    F(14, xj::Object<TwEntities::ClientGroupEntity>, clientGroup)        \
    F(15, xj::List<App::Storage>, storage)                               \
    F(16, xj::Int64, exportPolicy)                                       \
    F(17, xj::Text, exportPath)                                          \
    F(18, xj::Object<App::ScaleoutConfiguration>, scaleout)              \
    F(19, xj::Object<TwEntities::StoragePolicyEntity>, logPolicy)

namespace App {
// Unlike the sibling requests, zonera is field 9 rather than 1 and field 1 is the policy name, so
// code that fills zonera must use this message's own number, not the common layout.
XJ_MESSAGE(CreateStoragePolicyReq, 329, 0, APP_CREATESTORAGEPOLICYREQ_FIELDS)
}  // namespace App
