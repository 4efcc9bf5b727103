// Every procedure family of policies, copies, jobs and media against what the database server declares: object
// name, version stamp, result columns and schema, and the values clause each input mode makes of sample
// inputs (formatted: the reserved length and the text; bound: the typed inputs).
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Db/Proc/AppCreateOnDemandBackupSet.h"
#include "Db/Proc/AppGetEntityClientAssoc.h"
#include "Db/Proc/AppPlanGetEntityPlanName.h"
#include "Db/Proc/AppSetEntityClientAssoc.h"
#include "Db/Proc/ArchPerformStartOver.h"
#include "Db/Proc/ArchPickJobOnCopyForRefresh.h"
#include "Db/Proc/CheckLogPolicyWillChange.h"
#include "Db/Proc/MMAddDataInterfacePairsWhileAddingDataPaths.h"
#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/MMGetZorozUdedesForScaleoutConfiguration.h"
#include "Db/Proc/MMIsCopyUsingLumoraLibrary.h"
#include "Db/Proc/MMS2GetCloudLibArchiveMountPath.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2getArchGrpNCopyListByLibIdAndUserPermissions.h"
#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "Db/Proc/archAddEncKeyProvider.h"
#include "Db/Proc/archCopyAppExcludedEntities.h"
#include "Db/Proc/archCopyAppIncludedEntities.h"
#include "Db/Proc/archCopyStartNewSIDBStore.h"
#include "Db/Proc/archDeleteEncKeyProvider.h"
#include "Db/Proc/archGetEncKeyProvider.h"
#include "Db/Proc/archGetStoragePolicyCopyInfoWithPrecedence.h"
#include "Db/Proc/archGetStoragePolicyCopySizeInfo.h"
#include "Db/Proc/archGetStoragePoolClientGroupAssociation.h"
#include "Db/Proc/archGetTwPwdV5EncryptionInfo.h"
#include "Db/Proc/archGroupAppExcludedEntities.h"
#include "Db/Proc/archGroupAppIncludedEntities.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopyNewView.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalogNewView.h"
#include "Db/Proc/archGroupCopyDeleteAllJobs.h"
#include "Db/Proc/archModifyEncKeyProvider.h"
#include "Db/Proc/archPinJobsOnCopy.h"
#include "Db/Proc/archSetCopyAppRegionMap.h"
#include "Db/Proc/archUpdateStoragePoolClientGroupAssociation.h"
#include "Db/Proc/deleteMultipleBackupByJobCopy.h"
#include "Db/Proc/sec_isUserAdminCheck.h"
#include "MediaWorld.h"

using archdb::DbValue;

namespace {

// What one procedure family must declare; objectName and versionStamp are checked against the
// binding in formatted mode, schema only against the bound mode's registry, and columnList is the
// result column names joined by ", " as getColumnListText gives them, empty for a family without
// result columns.
struct ProcExpect {
    std::string objectName;
    std::string versionStamp;
    std::string columnList;
    std::string schema;
    size_t reserved;           // of the sample inputs in formatted mode
    std::string valuesClause;  // the sample inputs as formatted
};

// family is both the test name and the name the description and the bound registry must carry;
// check is the closure procCase builds, holding the binding class and the sample inputs.
struct ProcCase {
    std::string family;
    ProcExpect expect;
    std::function<void(const std::string&, const ProcExpect&)> check;
};

// Maps each sample input to the typed value getInputs is compared with; int and long long both
// give an integer, so 0 and 0LL expect the same value, while the sample's own type is what
// setValues receives.
DbValue toValue(int v) { return DbValue::integer(v); }
DbValue toValue(long long v) { return DbValue::integer(v); }
// String literals in a sample decay to const char* when deduced by value, so they take this
// overload, as do the c_str() pointers of the constants below.
DbValue toValue(const char* v) { return DbValue::text(v); }

// Builds one case whose check runs the family twice: first in formatted mode, checking its
// declared names and the text its inputs format to, then in bound mode, checking its registry and
// that nothing is formatted.
template <class X, class... In>
ProcCase procCase(const char* family, ProcExpect expect, In... sample) {
    // The samples are captured by value, so each case holds its own copy of the inputs it passes
    // to setValues in both modes.
    return {family, std::move(expect), [=](const std::string& name, const ProcExpect& e) {
                // The same expected inputs are compared in both modes, so the typed inputs must
                // not depend on the mode.
                const std::vector<DbValue> inputs{toValue(sample)...};
                {
                    // Inside this scope the mode is formatted and the first binding lives; leaving
                    // it destroys that binding and restores the flag before the bound binding is
                    // constructed.
                    InputMode formatted(false);
                    X b(nullptr);
                    EXPECT_STREQ(b.getTableName(), e.objectName.c_str());
                    EXPECT_EQ(b.getStatementKind(), 2);
                    // The description carries the family name, which for many families differs
                    // from the object name only in the case of its first letter.
                    EXPECT_EQ(b.getDescription(), "Procedure " + name);
                    // The stamp is compared as plain text, so the differently shaped stamps in the
                    // table are all checked the same way.
                    EXPECT_STREQ(b.getProcCode(), e.versionStamp.c_str());
                    EXPECT_EQ(b.getColumnListText(), e.columnList);
                    // Formatted mode has no registry; the bound mode below must have one.
                    EXPECT_EQ(b.getRegistry(), nullptr);
                    b.setValues(sample...);
                    // Reserved sizes in the table are tied to the samples, for example 34 +
                    // kRequest.size(), so lengthening a sample text changes the expected size by
                    // the same amount.
                    EXPECT_EQ(b.getReservedSize(), e.reserved);
                    // The clause is exact: integers in decimal, texts in single quotes or as
                    // N'...', an empty text as two quotes, all joined by commas without spaces.
                    EXPECT_EQ(b.getFormattedInputs(), e.valuesClause);
                    EXPECT_EQ(b.getInputs(), inputs);
                }
                InputMode bound(true);
                X b(nullptr);
                // In bound mode the binding must offer a registry, whose table name is the family
                // name rather than the object name.
                TWDBRowBase* reg = b.getRegistry();
                ASSERT_NE(reg, nullptr);
                EXPECT_EQ(reg->getTableName(), name);
                EXPECT_EQ(reg->getStructDef(), e.schema);
                EXPECT_EQ(reg->getHeaderType(), 2);
                EXPECT_EQ(reg->getSerialColNum(), -1);
                // The registry carries no key data: its primary where is empty and it holds no
                // primary data.
                EXPECT_EQ(reg->getPrimaryWhere(), "");
                EXPECT_TRUE(reg->getPrimaryData().empty());
                b.setValues(sample...);
                // In bound mode the inputs are bound rather than formatted, so nothing is reserved
                // for a values clause.
                EXPECT_TRUE(b.hasBoundInputs());
                EXPECT_EQ(b.getReservedSize(), 0u);
                EXPECT_EQ(b.getInputs(), inputs);
            }};
}

// Column list and schema texts of a family from the server's column table, written out below.
template <size_t N>
std::pair<std::string, std::string> columnsOf(const std::pair<const char*, const char*> (&table)[N]) {
    // Joins the names with ", " and ends every code with "|", the same shapes as the literal lists
    // and schemas; for {{"a","i"},{"b","s257"}} it gives "a, b" and "i|s257|", and N comes from
    // the array so a new row needs no count.
    std::string list, schema;
    for (const auto& [name, code] : table) {
        list += (list.empty() ? "" : ", ") + std::string(name);
        schema += std::string(code) + "|";
    }
    return {list, schema};
}

#include "SIDBStoreColumns.inc"

// Shared by both subset families; the names stay exactly as declared, and the schema below must
// hold one code per column, 17 of each.
const std::string kSubsetColumns =
    "clientGroupID, clientGroupName, clientId, clientName, netHostName, appTypeId, appTypename, Instanceid, "
    "instanceName, backupsetId, backuupSetName, subclientId, subclientName, include, exclude, entityType, "
    "isHidden";
const std::string kSubsetSchema = "i|s511|i|u1021|u1021|i|s256|i|u1021|i|u1021|i|u1021|i|i|i|i|";
// Shared by both included-entities families; 13 columns and 13 codes.
const std::string kIncludedColumns =
    "clientId, clientName, appTypeId, appTypename, Instanceid, instanceName, backupsetId, backuupSetName, "
    "subclientId, subclientName, include, exclude, entityType";
const std::string kIncludedSchema = "i|u1021|i|u1021|i|u1021|i|u1021|i|u1021|i|i|i|";
// Shared by both excluded-entities families; 12 columns and 12 codes.
const std::string kExcludedColumns =
    "clientGroupId, clientGroupName, clientId, clientName, appTypeId, appTypename, Instanceid, instanceName, "
    "backupsetId, backuupSetName, subclientId, subclientName";
const std::string kExcludedSchema = "i|s511|i|u1021|i|u1021|i|u1021|i|u1021|i|u1021|";

// A short sample text; its length enters the reserved size of every family that takes it.
const std::string kRequest = "<Req a='1'/>";
// Stands only as text of a fixed length: the expected reserved size 101 for pinning jobs counts on
// exactly these bytes.
const std::string kJobList40 = "<AstrelOperations_PinJobs></AstrelOpera>";  // 40 bytes
// The long samples show the whole text length added in: 1000 characters give 1034 and 100 give
// 119.
const std::string kText1000(1000, 'x');
const std::string kMap100(100, 'm');
// Built once by helper functions; the empty subclient list must come out exactly as the clause
// expected for CheckLogPolicyWillChange, and the sizes of all three enter their families' reserved
// sizes.
const std::string kNoSubclients = subclientIdListXml({});
const std::string kDataPaths = newlyAddedDataPathsXml({12, 13});
const std::string kOnDemand = onDemandBackupSetRequest(5, 12);
// A text holding a comma and spaces, passed as one quoted input.
const std::string kPlanTypes = "Storage policy , Log storage policy";

// Each family gets one case, and the vector's order is the order of the instantiated tests; each
// entry gives the family, its expectations in ProcExpect's field order, then the samples passed to
// setValues in both modes, whose types must match a setValues overload of that binding.
std::vector<ProcCase> allFamilies() {
    // The two store families take their column lists and schemas from the column tables rather
    // than from literals.
    const auto storeByCopy = columnsOf(kStoreByCopyColumns);
    const auto subStores = columnsOf(kSubStoreColumns);
    // The copy size family has no result columns, so its list and schema are empty; families with
    // 64-bit samples pass 0LL or 9LL so setValues receives a long long;
    // ArchGetTwPwdV5EncryptionInfo takes one empty text whose clause is " N''" with a leading
    // space.
    return {
        procCase<ArchGroupAppSubsetForBackupCopyNewView>(
            "ArchGroupAppSubsetForBackupCopyNewView",
            {"archGroupAppSubsetForBackupCopyNewView", "00010001000200050000", kSubsetColumns, kSubsetSchema,
             59, "5,0,0,7"},
            5, 0, 0, 7),
        procCase<ArchGroupAppSubsetForDeferredCatalogNewView>(
            "ArchGroupAppSubsetForDeferredCatalogNewView",
            {"archGroupAppSubsetForDeferredCatalogNewView", "00010001000200050000", kSubsetColumns,
             kSubsetSchema, 59, "5,0,0,7"},
            5, 0, 0, 7),
        procCase<ArchCopyAppIncludedEntities>("ArchCopyAppIncludedEntities",
                                              {"archCopyAppIncludedEntities", "00010001000200030000",
                                               kIncludedColumns, kIncludedSchema, 34, "11,1,''"},
                                              11, 1, ""),
        procCase<ArchGroupAppIncludedEntities>(
            "ArchGroupAppIncludedEntities",
            {"archGroupAppIncludedEntities", "00010001000200040000", kIncludedColumns, kIncludedSchema,
             34 + kRequest.size(), "1,1,'" + kRequest + "'"},
            1, 1, kRequest.c_str()),
        procCase<ArchCopyAppExcludedEntities>("ArchCopyAppExcludedEntities",
                                              {"archCopyAppExcludedEntities", "00010001000200010000",
                                               kExcludedColumns, kExcludedSchema, 34, "11,1,''"},
                                              11, 1, ""),
        procCase<ArchGroupAppExcludedEntities>("ArchGroupAppExcludedEntities",
                                               {"archGroupAppExcludedEntities", "00010001000200010000",
                                                kExcludedColumns, kExcludedSchema, 34, "1,2,''"},
                                               1, 2, ""),
        procCase<ArchAddEncKeyProvider>("ArchAddEncKeyProvider",
                                        {"archAddEncKeyProvider", "00010001000200100000",
                                         "o_errorCode, o_errorString, o_passphrase, o_passphraseFileName",
                                         "i|u4097|s65|s2049|", 107, "7,N'kp1',2,3,256,'p','q',0"},
                                        7, "kp1", 2, 3, 256, "p", "q", 0LL),
        procCase<ArchModifyEncKeyProvider>(
            "ArchModifyEncKeyProvider",
            {"archModifyEncKeyProvider", "00010001000200160000",
             "o_errorCode, o_errorString, o_oldEncKeyLength, o_oldProviderType, o_oldProperties, "
             "o_newProperties, o_oldPassphraseFileName, o_newPassphraseFileName, o_rotatePassphrase, "
             "o_newPassphrase",
             "i|u4097|i|i|s|s|s257|s257|i|s65|", 133, "7,3,N'',0,0,0,'p',1,'',0"},
            7, 3, "", 0, 0, 0, "p", 1, "", 0LL),
        procCase<ArchDeleteEncKeyProvider>("ArchDeleteEncKeyProvider",
                                           {"archDeleteEncKeyProvider", "00010001000200070000",
                                            "o_errorCode, o_errorStr", "i|u4097|", 41, "3,9"},
                                           3, 9LL),
        procCase<ArchGetEncKeyProvider>(
            "ArchGetEncKeyProvider",
            {"archGetEncKeyProvider", "00010001000200070000", "o_keyProvidersXml", "s|", 59, "1,0,0,0"}, 1, 0,
            0, 0),
        procCase<ArchGetTwPwdV5EncryptionInfo>(
            "ArchGetTwPwdV5EncryptionInfo",
            {"archGetTwPwdV5EncryptionInfo", "00010001000200020000",
             "o_errorCode, o_v5EncKey, o_MasterKeyId, o_KeyProviderId, o_KeyProviderName, o_EncType, "
             "o_IsMasterKeyMovedToFile, o_NewKeyProviderId",
             "i|s1025|s2049|i|u4097|i|i|i|", 6, " N''"},
            ""),
        procCase<ArchPickJobOnCopyForRefresh>(
            "ArchPickJobOnCopyForRefresh",
            {"ArchPickJobOnCopyForRefresh", "00d:0000000000000000", "o_retVal, o_tranCopyId, o_jobs",
             "i|i|s|", 34 + kRequest.size(), "'" + kRequest + "',1,11"},
            kRequest.c_str(), 1, 11),
        procCase<ArchPinJobsOnCopy>("ArchPinJobsOnCopy",
                                    {"archPinJobsOnCopy", "00010015004800060000", "r_retVal", "i|", 101,
                                     "1,0,5,'" + kJobList40 + "'"},
                                    1, 0LL, 5, kJobList40.c_str()),
        procCase<DeleteMultipleBackupByJobCopy>(
            "DeleteMultipleBackupByJobCopy",
            {"deleteMultipleBackupByJobCopy", "00010024000200170000",
             "retVal, errorString, skippedCode, prunedJobIdList", "i|s1025|i|s|", 19 + kRequest.size(),
             "1,'" + kRequest + "'"},
            1, kRequest.c_str()),
        procCase<ArchGroupCopyDeleteAllJobs>(
            "ArchGroupCopyDeleteAllJobs",
            {"archGroupCopyDeleteAllJobs", "00010004006600040000", "retVal", "i|", 29, "4,0"}, 4, 0),
        procCase<CheckLogPolicyWillChange>(
            "CheckLogPolicyWillChange",
            {"CheckLogPolicyWillChange", "00010001000200010000", "o_isLogPolicyWillChange", "i|",
             34 + kNoSubclients.size(), "'<SubClientIdList></SubClientIdList>',0,1"},
            kNoSubclients.c_str(), 0, 1),
        procCase<ArchCopyStartNewSIDBStore>("ArchCopyStartNewSIDBStore",
                                            {"archCopyStartNewSIDBStore", "00010097000200450000",
                                             "o_copyId, o_SIDBStoreId, o_SIDBStoreName, o_newSIDBStoreId, "
                                             "o_newSIDBStoreName, o_recopyPartialAF, o_sealedReason",
                                             "i|i|s257|i|s257|i|i|", 44, "11,5,0"},
                                            11, 5, 0),
        procCase<ArchPerformStartOver>("ArchPerformStartOver",
                                       {"ArchPerformStartOver", "00d:0000000000000000",
                                        "errorCode, errorMsg, appId, clientName, appTypeName, instanceName, "
                                        "backupsetName, subclientName, appTypeId",
                                        "i|s|i|u1021|u1021|u1021|u1021|u|i|", 14, "1"},
                                       1),
        procCase<ArchGetStoragePoolClientGroupAssociation>(
            "ArchGetStoragePoolClientGroupAssociation",
            {"archGetStoragePoolClientGroupAssociation", "00010001000200040000",
             "o_AssociatedClientGroupId, o_AssociatedClientGroupName, o_IsAssociated", "i|s2049|i|", 14, "1"},
            1),
        procCase<ArchUpdateStoragePoolClientGroupAssociation>(
            "ArchUpdateStoragePoolClientGroupAssociation",
            {"archUpdateStoragePoolClientGroupAssociation", "00010001000200030000",
             "o_ClientGroupId, o_ClientGroupName", "i|s2049|", 19 + kRequest.size(), "1,'" + kRequest + "'"},
            1, kRequest.c_str()),
        procCase<ArchGetStoragePolicyCopyInfoWithPrecedence>(
            "ArchGetStoragePolicyCopyInfoWithPrecedence",
            {"archGetStoragePolicyCopyInfoWithPrecedence", "00010001000200070000",
             "o_ArchGroupId, o_ArchGroupName, o_ArchGroupCopyId, o_ArchGroupCopyName, "
             "o_ArchGroupCopyPrecedence",
             "i|u1201|i|u1201|i|", 59, "1,40,50,0"},
            1, 40, 50, 0),
        procCase<ArchGetStoragePolicyCopySizeInfo>(
            "ArchGetStoragePolicyCopySizeInfo",
            {"archGetStoragePolicyCopySizeInfo", "00010001000200060000", "", "", 1034,
             "2,1,'" + kText1000 + "'"},
            2, 1, kText1000.c_str()),
        procCase<ArchSetCopyAppRegionMap>(
            "ArchSetCopyAppRegionMap",
            {"archSetCopyAppRegionMap", "00010001000200060000", "o_errorCode, o_errorMessage", "i|s8001|",
             119, "7,'" + kMap100 + "'"},
            7, kMap100.c_str()),
        procCase<AppCreateOnDemandBackupSet>("AppCreateOnDemandBackupSet",
                                             {"AppCreateOnDemandBackupSet", "00010031005600020000",
                                              "o_backupSetId, o_subclientId, o_errorString", "i|i|s2049|",
                                              kOnDemand.size() + 4, "'" + kOnDemand + "'"},
                                             kOnDemand.c_str()),
        procCase<AppGetEntityClientAssoc>(
            "AppGetEntityClientAssoc",
            {"AppGetEntityClientAssoc", "00010005003400150000", "o_XMLStr", "s|", 44, "1,0,1"}, 1, 0, 1),
        procCase<AppSetEntityClientAssoc>(
            "AppSetEntityClientAssoc",
            {"AppSetEntityClientAssoc", "00010007003400070000", "o_lastError", "i|", 56, "1,1,N'',N'',0"}, 1,
            1, "", "", 0),
        procCase<AppPlanGetEntityPlanName>("AppPlanGetEntityPlanName",
                                           {"AppPlanGetEntityPlanName", "00010001000200020000", "planName",
                                            "s511|", kPlanTypes.size() + 19, "'" + kPlanTypes + "',1"},
                                           kPlanTypes.c_str(), 1),
        procCase<Sec_isUserAdminCheck>(
            "Sec_isUserAdminCheck",
            {"sec_isUserAdminCheck", "00010001020000010000", "isUserAdmin", "i|", 14, "0"}, 0),
        procCase<MMS2GetDrivePoolInfo>(
            "MMS2GetDrivePoolInfo",
            {"MMS2GetDrivePoolInfo", "00010014003600030000",
             "o_libraryId, o_libraryName, o_libraryAliasName, o_drivePoolName, o_softState, o_enabled, "
             "o_drivePoolType, o_maxDrivesToSwitch, o_totalDrives, o_hostClientId, o_hostClientName, "
             "o_hostName, o_hostClientReleaseId, o_libraryType, o_BarCodeReaderPresent, o_costCategoryId, "
             "o_DisplayName, o_Description, o_UnitType, o_UnitCost, o_ndmpHostClientId, o_ndmpHostName, "
             "o_DrivePoolDescription",
             "i|s256|u1021|u1021|i|i|i|i|i|i|u1021|u1021|i|i|i|i|u1021|u1021|i|b|i|u1021|u1021|", 14, "-7"},
            -7),
        procCase<MMS2getCopyFailOverConfig>(
            "MMS2getCopyFailOverConfig",
            {"MMS2getCopyFailOverConfig", "00010030003200050000",
             "o_DataPathId, o_MAId, o_MAName, o_MAReleaseId, o_hostName, o_libId, o_libName, o_libType, "
             "o_masterPoolId, o_masterPoolName, o_drivePoolId, o_drivePoolTypeId, o_mountPathTypeId, "
             "o_drivePoolName, o_DataPathFlag, o_spareGroupId, o_spareGroupName, o_IdxCacheId, "
             "o_IdxCacheName, o_FlushBlockSizeKB, o_ChunkSizeMB, o_HWCompression, o_clientInterface, "
             "o_zorozUdedeInterface, o_priority, o_NoOfClientSubSelects, o_HWEncryption, o_hasNoData, "
             "o_DeviceTypeId",
             "i|i|s256|i|s256|i|u1021|i|i|u1021|i|i|i|u1021|i|i|u1021|i|u1021|i|i|i|s256|s256|i|i|i|i|i|", 74,
             "0,12,0,1,0"},
            0, 12, 0, 1, 0),
        procCase<MMAddDataInterfacePairsWhileAddingDataPaths>(
            "MMAddDataInterfacePairsWhileAddingDataPaths",
            {"MMAddDataInterfacePairsWhileAddingDataPaths", "00d:0000000000000000",
             "sourceClientId, sourceClientName, sourceClientInterface, destClientId, destClientName, "
             "destClientInterface",
             "i|s|s65|i|s|s65|", kDataPaths.size() + 4, "'" + kDataPaths + "'"},
            kDataPaths.c_str()),
        procCase<MMS2getArchGrpNCopyListByLibIdAndUserPermissions>(
            "MMS2getArchGrpNCopyListByLibIdAndUserPermissions",
            {"MMS2getArchGrpNCopyListByLibIdAndUserPermissions", "00010003019800030000",
             "groupId, groupName, copyId, copyName", "i|u1021|i|u1021|", 29, "3,1"},
            3, 1),
        procCase<MMGetSIDBStoreByCopy>("MMGetSIDBStoreByCopy",
                                       {"MMGetSIDBStoreByCopy", "00010051006600130000", storeByCopy.first,
                                        storeByCopy.second, 44, "7,0,-2"},
                                       7, 0, -2),
        procCase<MMGetSIDBStoreAndSubStoreInfo>("MMGetSIDBStoreAndSubStoreInfo",
                                                {"MMGetSIDBStoreAndSubStoreInfo", "00010028000200070000",
                                                 subStores.first, subStores.second, 44, "7,0,2"},
                                                7, 0, 2),
        procCase<MMGetZorozUdedesForScaleoutConfiguration>(
            "MMGetZorozUdedesForScaleoutConfiguration",
            {"MMGetZorozUdedesForScaleoutConfiguration", "00d:0000000000000000",
             "o_ZorozUdedeId, o_ZorozUdedeName, o_NumberOfDisks, o_ZorozUdedeDisplayName", "i|s511|i|s511|",
             29, "2,5"},
            2, 5),
        procCase<MMGetControllerNodesForScaleOut>(
            "MMGetControllerNodesForScaleOut",
            {"MMGetControllerNodesForScaleOut", "00d:0000000000000000",
             "clientId, isDDBDiskConfigured, isNewlyAdded", "i|i|i|", 10, "N'pool1'"},
            "pool1"),
        procCase<MMS2GetCloudLibArchiveMountPath>("MMS2GetCloudLibArchiveMountPath",
                                                  {"MMS2GetCloudLibArchiveMountPath", "v1.1.2.2.14.2",
                                                   "o_archStorageExists, o_combinedTier", "i|i|", 14, "12"},
                                                  12),
        procCase<MMIsCopyUsingLumoraLibrary>(
            "MMIsCopyUsingLumoraLibrary",
            {"MMIsCopyUsingLumoraLibrary", "00010002000400020000", "o_result", "i|", 29, "3,0"}, 3, 0),
    };
}

// Uses the plain database fixture, since these checks only build bindings and never read the
// world.
class ProcFamilyTable : public DbTest, public ::testing::WithParamInterface<ProcCase> {};

// Runs the case's own check with its family name and expectations.
TEST_P(ProcFamilyTable, MatchesTheServersDeclaration) { GetParam().check(GetParam().family, GetParam().expect); }

// Each case's family becomes its test name, so every family name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PoliciesCopiesJobsMedia, ProcFamilyTable, ::testing::ValuesIn(allFamilies()),
                         [](const auto& info) { return info.param.family; });

}  // namespace
