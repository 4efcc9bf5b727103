// Controllers of storage devices: the client, folder and credentials through which a device is reached.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMDeviceController_COLUMNS(COL) \
    COL(i, DeviceControllerId, 0) \
    COL(i, ClientId, 0) \
    COL(i, DeviceId, 0) \
    COL(i, DeviceControllerActive, 0) \
    COL(i, DeviceControllerEnabled, 0) \
    COL(i, SNRVolumeId, 0) \
    COL(i, UseCount, 0) \
    COL(s, UserName, 1025) \
    COL(s, UserPassword, 2049) \
    COL(s, Folder, 1025) \
    COL(i, DeviceMounted, 0) \
    COL(i, DeviceAccessible, 0) \
    COL(i, VolumeRecoveryStatus, 0) \
    COL(i, VolumeRecoveryTime, 0) \
    COL(i, VolumeScsiReserved, 0) \
    COL(i, DeviceAccessType, 0) \
    COL(i, RMStatus, 0) \
    COL(i, RMStatusUpdateTime, 0) \
    COL(i, CredentialAssocId, 0)

// DeviceControllerId is key, ordering column and identity column. Only DeviceId and SNRVolumeId
// are declared as foreign keys, and SNRVolumeId points at the id column of WZPhysicalDevice.
// ClientId and CredentialAssocId declare no reference. UserPassword has length 2049, against 1025
// for UserName and Folder.
DB_TABLE_FAMILY(MMDeviceController, MMDeviceController_COLUMNS,
    "MMDeviceController", "1.13.304.3", "include/Db/Tbl/MMDeviceController", 661,
    "DeviceControllerId", DB_KEYS("DeviceControllerId"), "DeviceControllerId",
    DB_FKS({1, "MMDevice", "DeviceId", "DeviceId"},
           {2, "WZPhysicalDevice", "SNRVolumeId", "id"}))
// clang-format on
