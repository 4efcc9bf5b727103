/*
 * Declares the message that describes one storage policy copy in policy and copy requests. It
 * gathers the copy reference, Int64 switches for the copy's kind, three flag sets, media
 * resources, data paths, waits, retention, deduplication, encryption and verification settings,
 * and a start and an end time. Most parts are nested messages from the included headers, so every
 * type named in the list needs its include here. The snap fields repeat library, zorozUdede,
 * drivePool and spareMediaGroup with the same entity types, which gives a second set of media
 * resources. Field numbers 30, 53, 58 and 59 are unused, so a new entry needs a number not already
 * listed.
 */
#pragma once

#include "messages/App/ArchGroupCopySubset.h"
#include "messages/App/ArchiveTask.h"
#include "messages/App/AuxCopyFallenBehind.h"
#include "messages/App/CopyAppRegionMap.h"
#include "messages/App/CopyEncryption.h"
#include "messages/App/CopyMediaSettings.h"
#include "messages/App/DataPathProperties.h"
#include "messages/App/DataVerificationSettings.h"
#include "messages/App/DedupeFlags.h"
#include "messages/App/DedupeStoreSettings.h"
#include "messages/App/NewDDBRules.h"
#include "messages/App/ResourcePools.h"
#include "messages/App/RetentionRules.h"
#include "messages/App/SelectiveCopyRules.h"
#include "messages/App/SparseCopyHeader.h"
#include "messages/App/StoragePolicyCopyExtendedFlags.h"
#include "messages/App/StoragePolicyCopyFlags.h"
#include "messages/App/StoragePolicyFlags.h"
#include "messages/App/TimeOfDayPair.h"
#include "messages/TwEntities/DrivePoolEntity.h"
#include "messages/TwEntities/LibraryEntity.h"
#include "messages/TwEntities/SpareMediaGroupEntity.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/TWDate.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "messages/TwEntities/StoragePoolEntity.h"
#include "xml/XJMessage.h"

// The copy description of policy and copy requests. Switches are 1 on, 0 off, 2 unchanged; handlers write
// defaults and resolved values into it as they go. modeSwitch not 0 lets the copy flags' verification
// switches decide the verification bits, and the requested resource pools replace the copy's own.
#define APP_STORAGEPOLICYCOPYINFO_FIELDS(F)                                   \
    F(1, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy)               \
    F(2, xj::Int64, copyType)                                                 \
    F(3, xj::Int64, isPrimary)                                                \
    F(4, xj::Int64, isSnapCopy)                                               \
    F(5, xj::Int64, isMirrorCopy)                                             \
    F(6, xj::Int64, isActive)                                                 \
    F(7, xj::Object<App::StoragePolicyFlags>, policyFlags)                    \
    F(8, xj::Object<App::StoragePolicyCopyFlags>, copyFlags)                  \
    F(9, xj::Object<App::StoragePolicyCopyExtendedFlags>, extendedFlags)      \
    F(10, xj::Object<TwEntities::LibraryEntity>, library)                     \
    F(11, xj::Object<TwEntities::ZorozUdedeEntity>, zorozUdede)               \
    F(12, xj::Object<TwEntities::DrivePoolEntity>, drivePool)                 \
    F(13, xj::Object<TwEntities::SpareMediaGroupEntity>, spareMediaGroup)     \
    F(14, xj::List<App::DataPathProperties>, dataPaths)                       \
    F(15, xj::Object<App::TimeOfDayPair>, waitTimes)                          \
    F(16, xj::Object<App::RetentionRules>, retentionRules)                    \
    F(17, xj::Object<TwEntities::StoragePolicyEntity>, globalAuxCopyPolicy)   \
    F(18, xj::Object<TwEntities::StoragePolicyEntity>, globalPolicy)          \
    F(19, xj::Object<App::CopyMediaSettings>, mediaSettings)                  \
    F(20, xj::Object<TwEntities::TWDate>, startTime)                          \
    F(21, xj::Object<TwEntities::StoragePolicyCopyEntity>, sourceCopy)        \
    F(22, xj::Int64, networkWriteSpeed)                                       \
    F(23, xj::Object<App::ArchGroupCopySubset>, associations)                 \
    F(24, xj::Object<App::SparseCopyHeader>, selectiveCopyHeader)             \
    F(25, xj::Object<App::SelectiveCopyRules>, selectiveCopyRules)            \
    F(26, xj::Object<App::ArchiveTask>, newDDBTask)                           \
    F(27, xj::Object<App::NewDDBRules>, newDDBRules)                          \
    F(28, xj::Int64, delayDays)                                               \
    F(29, xj::Text, vfilerName)                                               \
    F(31, xj::Text, provisioningPolicyId)                                     \
    F(32, xj::Text, provisioningPolicyName)                                   \
    F(33, xj::List<App::ResourcePools>, resourcePools)                        \
    F(34, xj::Int64, modeSwitch)                                              \
    F(35, xj::Int64, dedupeBlockSizeKB)                                       \
    F(36, xj::Int64, maxStreams)                                              \
    F(37, xj::Int64, maxCacheDBSizeMB)                                        \
    F(38, xj::Int64, blockCacheValidDays)                                     \
    F(39, xj::Object<App::DedupeFlags>, dedupeFlags)                          \
    F(40, xj::Object<App::DedupeStoreSettings>, dedupeStore)                  \
    F(41, xj::Int64, hardwareCompression)                                     \
    F(42, xj::Object<App::DataVerificationSettings>, dataVerification)        \
    F(43, xj::Object<App::CopyEncryption>, encryption)                        \
    F(44, xj::Object<App::AuxCopyFallenBehind>, fallenBehindAlert)            \
    F(45, xj::List<App::CopyAppRegionMap>, regionMap)                         \
    F(46, xj::Text, description)                                              \
    F(47, xj::Int64, detectMountPath)                                         \
    F(48, xj::Int64, hardwareEncryption)                                      \
    F(49, xj::Object<TwEntities::LibraryEntity>, snapLibrary)                 \
    F(50, xj::Object<TwEntities::ZorozUdedeEntity>, snapZorozUdede)           \
    F(51, xj::Object<TwEntities::DrivePoolEntity>, snapDrivePool)             \
    F(52, xj::Object<TwEntities::SpareMediaGroupEntity>, snapSpareMediaGroup) \
    F(54, xj::Object<TwEntities::StoragePoolEntity>, storagePool)             \
    F(55, xj::Text, managerCreateText)                                        \
    F(56, xj::Int64, partitionFigure)                                         \
    F(57, xj::Object<TwEntities::TWDate>, endTime)                            \
    F(60, xj::Int64, managerCreateSwitch)

namespace App {
// Every message that embeds StoragePolicyCopyInfo takes on all the fields listed here, as
// UpdateStoragePolicyCopyReq does through copyInfo. Removing or renumbering an entry therefore
// changes those requests as well. The list holds three kinds of value: Int64 fields are switches
// or counts, Text fields hold names and descriptions, and xj::List fields (dataPaths,
// resourcePools, regionMap) hold repeated entries. startTime and endTime share the TWDate type.
// waitTimes keeps the offline and busy waits together as one TimeOfDayPair.
XJ_MESSAGE(StoragePolicyCopyInfo, 328, 0, APP_STORAGEPOLICYCOPYINFO_FIELDS)
}  // namespace App
