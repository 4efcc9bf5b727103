/*
 * Registers the column facts of seventeen table bindings as parameter sets for the FamilyFacts
 * test, with one INSTANTIATE_TEST_SUITE_P per family. Each factsOf<X> call pairs a binding type
 * with its case name and an expected record. That record holds the table name, a description, a
 * '|'-terminated code string, the column list, an integer and the key condition text. Each code
 * string holds as many codes as its column list has names. familyCaseName turns each case name
 * into the test name, so case names must stay unique within a suite.
 */
#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/APP_Zonera.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSet.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "FamilyFacts.h"

// Client, zone and application bindings. Each is keyed by id alone, so its condition text is "id =
// ?", matching the single key the links test expects for these tables. APP_Client's code string
// and column list both run to 24 entries, so a column added to one must be added to the other in
// the same position.
INSTANTIATE_TEST_SUITE_P(
    ClientDomainApplication, FamilyFacts,
    ::testing::Values(
        factsOf<APP_Client>(
            "APP_Client", {"APP_Client", "Table APP_Client",
                           "i|s511|i|s511|s511|x|x|i|x|s511|s|s511|i|i|i|i|i|i|i|x|i|s65|i|s511|",
                           "id, name, simOperatingSystemId, net_hostname, client_password, refTime, "
                           "modified, offlineEntity, offlineTimeStamp, khHostName, clientDescription, "
                           "jobResultDir, clientSkewTime, twdPort, vennickPort, status, releaseId, "
                           "spaceCheckFlags, znpId, znpTime, origZNId, GUID, specialClientFlags, displayName",
                           0, "id = ?"}),
        factsOf<APP_Zonera>(
            "APP_Zonera",
            {"APP_Zonera", "Table APP_Zonera",
             "i|i|i|i|s513|i|x|s513|s2049|s513|s2049|s51|x|i|s51|s513|s81|i|",
             "id, number, clientId, parentId, aliasName, flags, refTime, userName, userPassword, smtpServer, "
             "timeZone, ipAddress, modified, znOpMode, drIpAddress, encNumber, khGUID, type",
             0, "id = ?"}),
        factsOf<APP_Application>(
            "APP_Application",
            {"APP_Application", "Table APP_Application", "i|i|i|i|i|i|i|i|x|x|s257|i|i|x|i|s65|",
             "id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID, logArchGrpID, refTime, "
             "modified, subclientName, subclientStatus, znpId, znpTime, origZNId, GUID",
             0, "id = ?"})),
    familyCaseName);

// APP_AppToDataPath has no id column. Its condition joins its four key columns with " = ?AND " in
// key order, and precedence and flags are left out because they are not keys.
// App_CloudVendorRegion spells its key Id, and that exact spelling carries into its condition
// text.
INSTANTIATE_TEST_SUITE_P(
    CalendarDataPathRegion, FamilyFacts,
    ::testing::Values(
        factsOf<APP_CustomCalendar>("APP_CustomCalendar",
                                    {"APP_CustomCalendar", "Table APP_CustomCalendar",
                                     "i|s2049|i|i|i|i|i|i|i|i|i|s65|",
                                     "id, name, beginYear, beginMonth, beginDate, noOfyears, isDefault, "
                                     "calType, createdTime, modifiedTime, origZNId, GUID",
                                     0, "id = ?"}),
        factsOf<APP_AppToDataPath>(
            "APP_AppToDataPath", {"APP_AppToDataPath", "Table APP_AppToDataPath", "i|i|i|i|i|i|",
                                  "componentNameId, dataType, dataPathId, precedence, flags, backupType", -1,
                                  "componentNameId = ?AND dataType = ?AND dataPathId = ?AND backupType = ?"}),
        factsOf<App_CloudVendorRegion>("App_CloudVendorRegion",
                                       {"App_CloudVendorRegion", "Table App_CloudVendorRegion",
                                        "i|i|s2049|s2049|", "Id, VendorId, RegionName, RegionCode", 0,
                                        "Id = ?"})),
    familyCaseName);

// Snapshot control host and relation bindings. From SMRelation onward the condition text is empty,
// because the links test gives these tables no key columns. That holds even for SMRelation and
// SMRelationNode, which do have an identity column. SMControlHost keeps "ControlHostId = ?"
// because ControlHostId is both its identity and its only key.
INSTANTIATE_TEST_SUITE_P(
    SnapshotRelation, FamilyFacts,
    ::testing::Values(
        factsOf<SMControlHost>(
            "SMControlHost",
            {"SMControlHost", "Table SMControlHost",
             "i|i|u513|u4097|u4097|u4097|i|u4097|u8193|i|i|u4097|u4097|u4097|i|i|i|s65|i|i|u1021|i|i|i|i|i|i|"
             "b|u4097|s|i|i|b|u4097|t|t|i|",
             "ControlHostId, SnapShotEngineId, SnapVendorName, SMArrayId, SMHostIP, SMHostName, "
             "SMHostPortNumber, SMHostUserName, SMHostPassword, SMHostFlags, SMHostStatus, "
             "SMHostDescription, SnapShotEngineName, DeviceGroupName, SMHostOption, SourceId, OrigZNId, "
             "GUID, ReserveField1, ReserveField2, ReserveFieldStr, ClientId, SoftState, IsEnabled, IsActive, "
             "BrokenCode, ReasonCode, Flags, AdminConsole, Properties, ReserveField3, ReserveField4, "
             "GroupingId, UniqueIdentifier, CreatedTime, ModifiedTime, CredentialId",
             0, "ControlHostId = ?"}),
        factsOf<SMRelation>(
            "SMRelation",
            {"SMRelation", "Table SMRelation", "i|s65|i|i|u2049|u1025|i|",
             "SMRelationId, GUID, OrigZNId, ControlHostId, ExtRelationId, ExtRelationName, Flags", 0, ""}),
        factsOf<SMRelationNode>(
            "SMRelationNode",
            {"SMRelationNode", "Table SMRelationNode", "i|i|u2049|u1021|i|s65|i|i|",
             "SMRelationNodeId, SMRelationId, ExtNodeId, vFiler, Flags, GUID, OrigZNId, vFilerId", 0, ""}),
        factsOf<SMRelationNodeInfo>(
            "SMRelationNodeInfo", {"SMRelationNodeInfo", "Table SMRelationNodeInfo", "i|u1021|u1021|s|",
                                   "SMRelationNodeId, ProvisionPolicy, NodeRelation, ResourcePools", -1, ""}),
        factsOf<SMCopyToRelationMap>("SMCopyToRelationMap",
                                     {"SMCopyToRelationMap", "Table SMCopyToRelationMap", "i|i|i|i|i|",
                                      "ArchGroupCopyId, ControlHostId, SMRelationId, SMRelationNodeId, Flags",
                                      -1, ""})),
    familyCaseName);

// SMDataSet follows the same rule: DataSetId is its identity, yet it declares no keys, so its
// condition text stays empty like that of the map table.
INSTANTIATE_TEST_SUITE_P(
    SnapshotDataSet, FamilyFacts,
    ::testing::Values(
        factsOf<SMDataSet>("SMDataSet", {"SMDataSet", "Table SMDataSet", "i|i|i|u2049|u1021|i|i|s65|i|b|",
                                         "DataSetId, ControlHostId, SMRelationId, ExtDataSetId, "
                                         "ExtDataSetName, Flags, OrigZNId, GUID, AgedTime, AgedBy",
                                         0, ""}),
        factsOf<SMDataSetToSubClientMap>(
            "SMDataSetToSubClientMap",
            {"SMDataSetToSubClientMap", "Table SMDataSetToSubClientMap", "i|i|i|i|i|i|i|b|",
             "AppId, ControlHostId, SMRelationId, DataSetId, Flags, ArchGroupId, AgedTime, AgedBy", -1, ""})),
    familyCaseName);

// Job statistics bindings with compound keys. The JMBkpAtmptStats condition covers jobId, number,
// phase, zoneraId and copyId, five of its 28 columns. Its unCompBytes, compBytes and numObjects
// columns are the ones the reads test sums, one of them with a value of 5000000000. The two
// snapshot tables share the same code string, integer and condition text, and differ only in their
// third and fifth column names.
INSTANTIATE_TEST_SUITE_P(
    JobStatistics, FamilyFacts,
    ::testing::Values(
        factsOf<JMBkpAtmptStats>(
            "JMBkpAtmptStats",
            {"JMBkpAtmptStats", "Table JMBkpAtmptStats",
             "i|i|i|x|x|x|b|b|b|i|s257|i|s1025|i|i|b|i|i|i|x|b|i|i|f|f|f|f|s|",
             "jobId, number, phase, elapsedTime, servStartDate, servEndDate, unCompBytes, compBytes, "
             "numObjects, status, failureReason, writeTime, restartString, attributes, zoneraId, numFolders, "
             "archGrpId, copyId, maxStreamsUsed, modifiedTime, nwTransBytes, totalAllocationTime, "
             "totalWaitTimeBeforeAllocation, readThroughput, writeThroughput, networkThroughput, "
             "sidbLookups, zorozUdede",
             -1, "jobId = ?AND number = ?AND phase = ?AND zoneraId = ?AND copyId = ?"}),
        factsOf<JMJobSnapshotStats>("JMJobSnapshotStats",
                                    {"JMJobSnapshotStats", "Table JMJobSnapshotStats", "i|i|i|i|i|i|i|i|i|",
                                     "jobId, zoneraId, materializationStatus, disabled, "
                                     "materializationJobId, appId, archGrpId, unPickReason, flags",
                                     -1, "jobId = ?AND zoneraId = ?"}),
        factsOf<JMJobSnapDeferredCatalogStats>(
            "JMJobSnapDeferredCatalogStats",
            {"JMJobSnapDeferredCatalogStats", "Table JMJobSnapDeferredCatalogStats", "i|i|i|i|i|i|i|i|i|",
             "jobId, zoneraId, catalogStatus, disabled, catalogJobId, appId, archGrpId, unPickReason, flags",
             -1, "jobId = ?AND zoneraId = ?"})),
    familyCaseName);

// Dedupe-partition binding, the only case here whose integer is 1. Its condition names both
// SIDBStoreId and SubStoreId, while the links test gives SubStoreId alone as the identity. The
// three s129 codes belong to StartLogSequence, EndLogSequence and SnapLogSequence, whose struct
// offsets the reads test requires to lie 129 bytes apart. PrimaryId and ZeroRefBatchSeq, coded b,
// are the fields the reads test requires on 8-byte boundaries.
INSTANTIATE_TEST_SUITE_P(
    DedupSubStore, FamilyFacts,
    ::testing::Values(factsOf<IdxSIDBSubStore>(
        "IdxSIDBSubStore",
        {"IdxSIDBSubStore", "Table IdxSIDBSubStore",
         "i|i|i|i|i|i|i|x|i|b|b|i|i|i|i|i|s1025|i|i|i|i|s81|b|i|i|b|s129|s129|s129|i|b|i|i|",
         "SIDBStoreId, SubStoreId, zoneraId, GroupNumber, IdxCacheId, IdxAccessPathId, ClientId, "
         "FirstBackupTime, flags, TotalDataSizeBytes, InstancedDataSizeBytes, Status, LastAccessTime, "
         "CreatedTime, SealedTime, Version, SIDBSnapPath, LastSnapTime, origSubStoreId, ReconLevel, "
         "LastSnapJobId, DDBBackupKHGUID, PrimaryId, MemDbTimeStamp, CorruptionTime, ZeroRefBatchSeq, "
         "StartLogSequence, EndLogSequence, SnapLogSequence, MaxNumOfAFsInSecFile, ExtendedFlags, "
         "DDBSubClientId, PageSize",
         1, "SIDBStoreId = ?AND SubStoreId = ?"})),
    familyCaseName);
