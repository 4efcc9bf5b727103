/*
 * Describes one storage target, carried in policy create requests and in the storage list of
 * App::ScaleoutConfigRequest. A target is either a ZorozUdede with a mount path or a cloud entry
 * with storageType 400. Access comes from inline user credentials or a saved credential entity.
 */
#pragma once

#include "messages/App/LumoraStorageInfo.h"
#include "messages/Credentials/UserCredentials.h"
#include "messages/TwEntities/CredentialEntity.h"
#include "messages/TwEntities/DistributedStorageEntity.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "xml/XJMessage.h"

// A storage entry of a policy create request: a ZorozUdede and mount path, or cloud storage (type 400).
#define APP_STORAGE_FIELDS(F)                                       \
    F(1, xj::Object<TwEntities::ZorozUdedeEntity>, zorozUdede)      \
    F(2, xj::Text, mountPath)                                       \
    F(3, xj::Object<Credentials::UserCredentials>, credentials)     \
    F(4, xj::Object<TwEntities::CredentialEntity>, savedCredential) \
    F(5, xj::Int64, storageType)                                    \
    F(6, xj::Bytes, userNameSuffix)                                 \
    F(8, xj::Int64, cloudValue)                                     \
    F(9, xj::Object<App::LumoraStorageInfo>, lumoraInfo)            \
    F(10, xj::Object<TwEntities::DistributedStorageEntity>, distributedStorage)

namespace App {
// Field numbering skips 7, and cloudValue, lumoraInfo and distributedStorage hold numbers 8 to 10.
XJ_MESSAGE(Storage, 0, 0, APP_STORAGE_FIELDS)
}  // namespace App
