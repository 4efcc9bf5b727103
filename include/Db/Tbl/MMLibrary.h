// Libraries (disk, tape, virtual tape), maintained by media management; read only here.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMLibrary_COLUMNS(COL) \
    COL(i, LibraryId, 0) \
    COL(s, LibraryName, 129) \
    COL(u, AliasName, 513) \
    COL(i, LibrarySoftState, 0) \
    COL(i, LibraryEnabled, 0) \
    COL(i, LibraryBroken, 0) \
    COL(i, LibraryTypeId, 0) \
    COL(i, BarCodeReaderPresent, 0) \
    COL(x, LibraryInstallTime, 0) \
    COL(i, LowWaterMarkMB, 0) \
    COL(i, LibraryLicenseType, 0) \
    COL(s, LibraryVendor, 17) \
    COL(s, LibraryModel, 33) \
    COL(s, FirmwareRevision, 33) \
    COL(s, SerialNumber, 33) \
    COL(s, WWNNumber, 65) \
    COL(i, FiberChannelPort, 0) \
    COL(i, NumberOfMounts, 0) \
    COL(x, LastServiceTime, 0) \
    COL(i, DriveCount, 0) \
    COL(i, BaseAddress, 0) \
    COL(s, ExternalGUID, 34) \
    COL(s, PrivateData, 257) \
    COL(i, LibraryAttribute, 0) \
    COL(i, MountTimeoutSec, 0) \
    COL(i, UnmountTimeoutSec, 0) \
    COL(i, NumberOfSoftErrors, 0) \
    COL(i, NumberOfHardErrors, 0) \
    COL(i, DefaultMediaTypeId, 0) \
    COL(i, InventoryInProgress, 0) \
    COL(i, IsConvertedToSited, 0) \
    COL(i, LastFullInventoryTime, 0) \
    COL(i, InventoryJobId_h, 0) \
    COL(i, InventoryJobId_l, 0) \
    COL(i, LibraryStatusReason, 0) \
    COL(x, OfflineTimeStamp, 0) \
    COL(x, UseWithinDaysInSec, 0) \
    COL(x, DriveCleanIntervalInSec, 0) \
    COL(i, VMSDirection, 0) \
    COL(i, CacheMountPeriodInSec, 0) \
    COL(x, StdAlnMedRetentionTime, 0) \
    COL(i, SlotBaseAddress, 0) \
    COL(i, NumberOfMailSlots, 0) \
    COL(i, TURIntervalInSec, 0) \
    COL(s, ConfigParams, 257) \
    COL(u, Descript, 0) \
    COL(x, StdAlnChkIntervalInSec, 0) \
    COL(x, StdAlnNextChkTime, 0) \
    COL(x, ReadRetryIntervalInSec, 0) \
    COL(i, ReadRetryAttempts, 0) \
    COL(i, RestrictActivity, 0) \
    COL(i, LibraryStatusEventId, 0) \
    COL(i, StartVMSElementAddress, 0) \
    COL(i, ExtendedAttributes, 0) \
    COL(i, ThresholdPercentage, 0) \
    COL(i, ThresholdVariation, 0) \
    COL(i, LibrarySubType, 0) \
    COL(i, VTLType, 0) \
    COL(i, origZNId, 0) \
    COL(i, origLibraryId, 0) \
    COL(s, LibSvrConfig, 0) \
    COL(i, WarningWaterMark, 0) \
    COL(i, OutOfSpaceAlertInDays, 0)

// LibraryId serves as key, ordering column and identity column. Only two references are declared:
// LibraryTypeId to MMLibraryType, and DefaultMediaTypeId to the MediaTypeId column of MMMediaType,
// so the two column names differ. Time and interval columns are split between types.
// LibraryInstallTime, OfflineTimeStamp and intervals such as DriveCleanIntervalInSec are x, while
// LastFullInventoryTime, MountTimeoutSec and TURIntervalInSec are i. Descript and LibSvrConfig are
// the only string columns with length 0. origZNId and origLibraryId declare no reference.
DB_TABLE_FAMILY(MMLibrary, MMLibrary_COLUMNS,
    "MMLibrary", "1.74.66.2", "include/Db/Tbl/MMLibrary", 1181,
    "LibraryId", DB_KEYS("LibraryId"), "LibraryId",
    DB_FKS({1, "MMLibraryType", "LibraryTypeId", "LibraryTypeId"},
           {2, "MMMediaType", "DefaultMediaTypeId", "MediaTypeId"}))
// clang-format on
