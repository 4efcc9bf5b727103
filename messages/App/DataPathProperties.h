/*
 * Declares one data path entry of a copy. It names the zonera and copy it belongs to, and the
 * DataPathOperationType switches that say what to do with it. The ZorozUdede, library, drive pool,
 * spare group and data path entity locate it. Its drive settings are chunk size in MB, block size
 * in KB, and the hardware compression and encryption switches.
 */
#pragma once

#include "messages/App/DataPathOperationType.h"
#include "messages/TwEntities/DataPathEntity.h"
#include "messages/TwEntities/DrivePoolEntity.h"
#include "messages/TwEntities/LibraryEntity.h"
#include "messages/TwEntities/SpareGroupEntity.h"
#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "xml/XJMessage.h"

// One data path of a copy: what to do with it, where it leads and its drive settings.
#define APP_DATAPATHPROPERTIES_FIELDS(F)                        \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)          \
    F(2, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy) \
    F(3, xj::Object<App::DataPathOperationType>, operation)     \
    F(4, xj::Object<TwEntities::ZorozUdedeEntity>, zorozUdede)  \
    F(5, xj::Object<TwEntities::LibraryEntity>, library)        \
    F(6, xj::Object<TwEntities::DrivePoolEntity>, drivePool)    \
    F(7, xj::Object<TwEntities::SpareGroupEntity>, spareGroup)  \
    F(8, xj::Object<TwEntities::DataPathEntity>, dataPath)      \
    F(9, xj::Int64, chunkSizeMB)                                \
    F(10, xj::Int64, blockSizeKB)                               \
    F(11, xj::Int64, hardwareCompression)                       \
    F(12, xj::Int64, hardwareEncryption)                        \
    F(13, xj::Int64, siloDataPath)                              \
    F(14, xj::Int64, secondSelectionFlag)

namespace App {
// Unlike the request messages it has no header at field 0; zonera sits at field 1 and the
// operation at field 3.
XJ_MESSAGE(DataPathProperties, 304, 0, APP_DATAPATHPROPERTIES_FIELDS)
}  // namespace App
