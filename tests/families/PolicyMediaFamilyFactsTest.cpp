/*
 * Registers two parameterized instantiations of the FamilyFacts test: nine policy-rule tables and
 * seven media-management tables, each case pairing a binding class with the facts it must report.
 * Each facts entry lists, in order, the table name, a "Table <name>" string, a string with one
 * '|'-terminated type code per column, the comma-separated column list, a number and the where
 * clause of the key. The code string and the column list must stay aligned position by position:
 * ArchAgingRule has ten codes for its ten columns. A new table needs its header included and one
 * factsOf entry in the matching suite, and familyCaseName turns each case into its test name.
 */
#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMMountPath.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "FamilyFacts.h"

namespace {

// Shared by ArchMaterializeSnapshotProp and ArchDeferredCatalogProp, whose layouts are identical:
// fifteen columns matched by the fifteen codes in both entries' type strings. Changing one table's
// columns means splitting this constant, or the other table's case breaks.
const char* const kSnapshotPropColumns =
    "archGroupId, enabled, type, flags, startTime, sourceCopyId, deferredDays, numPeriod, dayNumber, "
    "currPeriodBegin, currPeriodEnd, calendarId, numOfReaders, prevPeriodBegin, nextPeriodEnd";

}  // namespace

// Every where clause names exactly the key columns that PolicyMediaKeysTest expects: both copyId
// and retentionRule for ArchAgingRuleExtended, and nothing for ArchGroupControlHost, which has no
// key. The number entry follows a pattern across both suites. It is 0 or 5 exactly where that test
// expects a serial column, and equals that column's zero-based position: id comes first in
// ArchTask. It is -1 where that test expects "". Edits to keys, serial columns or column order
// must change both files together.
INSTANTIATE_TEST_SUITE_P(
    PolicyRules, FamilyFacts,
    ::testing::Values(
        factsOf<ArchAgingRule>("ArchAgingRule",
                               {"archAgingRule", "Table ArchAgingRule", "i|i|i|i|i|i|i|i|i|i|",
                                "copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart, "
                                "archiverRetDays, retentionJobs, minutesSinceDayStarts",
                                -1, "copyId = ?"}),
        factsOf<ArchAgingRuleExtended>(
            "ArchAgingRuleExtended",
            {"archAgingRuleExtended", "Table ArchAgingRuleExtended", "i|i|i|x|x|x|x|i|i|",
             "copyId, retentionDays, retentionRule, currPeriodBegin, currPeriodEnd, prevPeriodBegin, "
             "nextPeriodEnd, GraceDays, EveryXHours",
             -1, "copyId = ?AND retentionRule = ?"}),
        factsOf<ArchSelectiveCopy>("ArchSelectiveCopy",
                                   {"archSelectiveCopy", "Table ArchSelectiveCopy", "i|i|i|i|x|x|x|x|",
                                    "copyId, type, numPeriod, dayNumber, startPeriod, nextPeriod, "
                                    "prevPeriodBegin, nextPeriodEnd",
                                    -1, "copyId = ?"}),
        factsOf<ArchCopyMediaRefreshProp>(
            "ArchCopyMediaRefreshProp",
            {"archCopyMediaRefreshProp", "Table ArchCopyMediaRefreshProp", "i|i|i|i|i|i|",
             "copyId, targetCopyId, flags, daysAfterWritten, daysBeforeAged, percentage", -1, "copyId = ?"}),
        factsOf<ArchTask>("ArchTask",
                          {"archTask", "Table ArchTask", "i|i|i|i|i|i|i|b|t|t|i|",
                           "id, type, flags, active, periodType, numPeriod, dayNumber, dataSizeGB, "
                           "lastEvent, nextEvent, percentCorruptLimit",
                           0, "id = ?"}),
        factsOf<ArchCopyToGlobalPolicy>("ArchCopyToGlobalPolicy",
                                        {"archCopyToGlobalPolicy", "Table ArchCopyToGlobalPolicy", "i|i|i|",
                                         "copyId, globalPolicyId, flags", -1, "copyId = ?"}),
        factsOf<ArchGroupControlHost>("ArchGroupControlHost",
                                      {"ArchGroupControlHost", "Table ArchGroupControlHost",
                                       "i|i|i|i|i|u1021|i|",
                                       "ArchGroupId, ControlHostId, Flags, ReserveField1, ReserveField2, "
                                       "ReserveFieldStr, SMReplicationProtocolType",
                                       -1, ""}),
        factsOf<ArchMaterializeSnapshotProp>(
            "ArchMaterializeSnapshotProp",
            {"archMaterializeSnapshotProp", "Table ArchMaterializeSnapshotProp",
             "i|i|i|i|x|i|i|i|i|x|x|i|i|x|x|", kSnapshotPropColumns, -1, "archGroupId = ?"}),
        factsOf<ArchDeferredCatalogProp>("ArchDeferredCatalogProp",
                                         {"ArchDeferredCatalogProp", "Table ArchDeferredCatalogProp",
                                          "i|i|i|i|x|i|i|i|i|x|x|i|i|x|x|", kSnapshotPropColumns, -1,
                                          "archGroupId = ?"})),
    familyCaseName);

// The MMLibrary strings are split into adjacent literals that the compiler joins. The 63 codes
// must still line up with the 63 columns: LibraryInstallTime, the ninth column, takes the ninth
// code, x. Codes without a size appear only where PolicyMediaRowValuesTest round-trips heap texts.
// These are the bare u at Descript and the bare s at LibSvrConfig for MMLibrary, the bare u at
// Descript for MMDrivePool, and the bare s pair at NetworkInformation and Metadata for
// MMSDSStoragePool. MMDataPath's 5 is the position of DataPathId, which follows CopyId,
// DrivePoolId, HostClientId, Flag and SpareGroupId.
INSTANTIATE_TEST_SUITE_P(
    MediaManagement, FamilyFacts,
    ::testing::Values(
        factsOf<MMLibrary>(
            "MMLibrary",
            {"MMLibrary", "Table MMLibrary",
             "i|s129|u513|i|i|i|i|i|x|i|i|s17|s33|s33|s33|s65|i|i|x|i|i|s34|s257|i|i|i|i|i|i|i|i|i|i|i|i|x|x|"
             "x|i|i|"
             "x|i|i|i|s257|u|x|x|x|i|i|i|i|i|i|i|i|i|i|i|s|i|i|",
             "LibraryId, LibraryName, AliasName, LibrarySoftState, LibraryEnabled, LibraryBroken, "
             "LibraryTypeId, "
             "BarCodeReaderPresent, LibraryInstallTime, LowWaterMarkMB, LibraryLicenseType, LibraryVendor, "
             "LibraryModel, FirmwareRevision, SerialNumber, WWNNumber, FiberChannelPort, NumberOfMounts, "
             "LastServiceTime, DriveCount, BaseAddress, ExternalGUID, PrivateData, LibraryAttribute, "
             "MountTimeoutSec, UnmountTimeoutSec, NumberOfSoftErrors, NumberOfHardErrors, "
             "DefaultMediaTypeId, "
             "InventoryInProgress, IsConvertedToSited, LastFullInventoryTime, InventoryJobId_h, "
             "InventoryJobId_l, "
             "LibraryStatusReason, OfflineTimeStamp, UseWithinDaysInSec, DriveCleanIntervalInSec, "
             "VMSDirection, "
             "CacheMountPeriodInSec, StdAlnMedRetentionTime, SlotBaseAddress, NumberOfMailSlots, "
             "TURIntervalInSec, "
             "ConfigParams, Descript, StdAlnChkIntervalInSec, StdAlnNextChkTime, ReadRetryIntervalInSec, "
             "ReadRetryAttempts, RestrictActivity, LibraryStatusEventId, StartVMSElementAddress, "
             "ExtendedAttributes, ThresholdPercentage, ThresholdVariation, LibrarySubType, VTLType, "
             "origZNId, "
             "origLibraryId, LibSvrConfig, WarningWaterMark, OutOfSpaceAlertInDays",
             0, "LibraryId = ?"}),
        factsOf<MMDrivePool>(
            "MMDrivePool",
            {"MMDrivePool", "Table MMDrivePool", "i|u257|i|i|i|i|i|s65|i|i|u|i|i|i|i|i|i|i|",
             "DrivePoolId, DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, ReservedDrives, "
             "DrivePoolType, MaxDrivesToSwitch, CopyMgrAccessPath, CopyManagerCtrlId, "
             "CostCategoryId, Descript, ClientId, MasterPoolId, NDMPHostId, RMStatus, "
             "RMStatusUpdateTime, origZNId, origDrivePoolId",
             0, "DrivePoolId = ?"}),
        factsOf<MMSpareGroup>(
            "MMSpareGroup", {"MMSpareGroup", "Table MMSpareGroup", "i|u769|i|i|i|x|s34|i|x|i|i|i|i|i|",
                             "SpareGroupId, SpareGroupName, LibraryId, LowWaterMark, SpareGroupType, "
                             "LastUpdateTime, ExternalGUID, IsLowWaterMark, LowWaterMarkTime, HighWaterMark, "
                             "Attributes, MediaTypeId, UsableSpareCountInLib, PrefferedRecordingFormatId",
                             0, "SpareGroupId = ?"}),
        factsOf<MMDataPath>(
            "MMDataPath",
            {"MMDataPath", "Table MMDataPath", "i|i|i|i|i|i|i|i|i|i|i|i|",
             "CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, DataPathId, ReadinessFlag, "
             "Priority, IsHardwareCompressed, ChunkSizeMB, FlushBlockSizeKB, UseHardwareEncryption",
             5, "DataPathId = ?"}),
        factsOf<MMMountPath>(
            "MMMountPath",
            {"MMMountPath", "Table MMMountPath",
             "i|u4097|i|s1025|s2049|i|i|i|i|i|i|i|x|i|i|i|i|i|i|i|i|i|i|i|i|i|",
             "MountPathId, MountPathName, MediaSideId, UserName, UserPassword, IsEnabled, NumberOfWriters, "
             "MaxConcurrentWriters, CurrentFileMarker, IsOffline, OfflineReason, MountPathTypeId, "
             "OffLineTimeStamp, "
             "origZNzoneraID, origZNmediaSideID, MaxDataToWriteMB, MagneticSpaceRsrvInMB, Attribute, "
             "MasterPoolId, "
             "LibraryId, RMStatus, RMStatusUpdateTime, OrigZNMountPathId, MagneticChunkFileIncrSizeMB, "
             "MountPathOfflineReasonEventId, StagingMountPathId",
             -1, "MountPathId = ?"}),
        factsOf<MMSDSStoragePool>(
            "MMSDSStoragePool", {"MMSDSStoragePool", "Table MMSDSStoragePool", "i|s1025|i|i|i|i|i|i|s|s|i|b|",
                                 "StoragePoolId, StoragePoolName, LibraryId, GDSPId, DisperseFactor, "
                                 "RedundancyFactor, NodesPerBlock, StoragePoolEnabled, NetworkInformation, "
                                 "Metadata, StoragePoolStatus, Flags",
                                 0, "StoragePoolId = ?"}),
        factsOf<MMDeviceController>(
            "MMDeviceController",
            {"MMDeviceController", "Table MMDeviceController",
             "i|i|i|i|i|i|i|s1025|s2049|s1025|i|i|i|i|i|i|i|i|i|",
             "DeviceControllerId, ClientId, DeviceId, DeviceControllerActive, DeviceControllerEnabled, "
             "SNRVolumeId, "
             "UseCount, UserName, UserPassword, Folder, DeviceMounted, DeviceAccessible, "
             "VolumeRecoveryStatus, "
             "VolumeRecoveryTime, VolumeScsiReserved, DeviceAccessType, RMStatus, RMStatusUpdateTime, "
             "CredentialAssocId",
             0, "DeviceControllerId = ?"})),
    familyCaseName);
