// Every procedure family of the policies and copies: the object it calls, its procedure code, the values
// clause it sends for sample inputs and the room it reserves, its result columns, and a body to answer it.
#include <functional>
#include <memory>

#include "Db/Proc/ArchAddSiloDataPath.h"
#include "Db/Proc/ArchBackupCopyFallenBehindAlert.h"
#include "Db/Proc/ArchGetAssociatedSubclientsWithSP.h"
#include "Db/Proc/ArchGetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/ArchGetBackupCopyFallenBehindInfo.h"
#include "Db/Proc/ArchGetDependentCopyListByEntity.h"
#include "Db/Proc/ArchGroupsGetDataToBeCopied.h"
#include "Db/Proc/ArchIsArchiverRetentionApplicable.h"
#include "Db/Proc/ArchSetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/ArchSetBackupCopyFallenBehindInfo.h"
#include "Db/Proc/ArchUnPickJobsForSubClients.h"
#include "Db/Proc/ArchUpdateSPEEAssoc.h"
#include "Db/Proc/GetLogArchGroup.h"
#include "Db/Proc/archAddDataSetSubClientMap.h"
#include "Db/Proc/archCheckCopyTypeConvAllowed.h"
#include "Db/Proc/archCheckSiloAppId.h"
#include "Db/Proc/archCopyAppSubsetForGUI.h"
#include "Db/Proc/archCopyEncryptionInfo.h"
#include "Db/Proc/archCopyGetSubclientByAppType.h"
#include "Db/Proc/archCopyUseGlobalAuxCopyPolicy.h"
#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archCopyUseGlobalPolicy.h"
#include "Db/Proc/archGetDataPathsForCopy.h"
#include "Db/Proc/archGlobalAuxCopyPolicyList.h"
#include "Db/Proc/archGlobalDedupePolicyList.h"
#include "Db/Proc/archGlobalNonDedupePolicyList.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopy.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalog.h"
#include "Db/Proc/archGroupToAppInsertForBackupCopy.h"
#include "Db/Proc/archGroupToAppInsertForDeferredCatalog.h"
#include "Db/Proc/archJobContentIndexingInfo.h"
#include "Db/Proc/archLREPGetInfoForNewSnapDataSet.h"
#include "Db/Proc/archSetDefaultDataPathForDependentCopies.h"
#include "Db/Proc/archToBeRefreshedMedia.h"
#include "Db/Proc/archUpdateGACPDependentRetention.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "Db/Proc/archViewSILOJobsByCopy.h"
#include "ProcCall.h"
#include "db/ProcBodies.h"

namespace {

struct Family {
    const char* object;
    const char* code;
    std::function<std::unique_ptr<DBtable>()> withSampleInputs;
    std::string clause;
    size_t reserved;
    const char* columns;
    size_t inputCount;
};

template <class X, class... In>
std::function<std::unique_ptr<DBtable>()> sample(In... in) {
    return [=] {
        auto b = std::make_unique<X>(nullptr);
        b->setValues(in...);
        return std::unique_ptr<DBtable>(std::move(b));
    };
}

const char* const kSubsetColumns =
    "clientId, clientName, netHostName, appTypeId, appTypename, Instanceid, instanceName, backupsetId, "
    "backuupSetName, subclientId, subclientName, isSelected";
const std::string kQuoted = "O'Brien";
const std::string kProps = "<SnapshotToTapeProps storagePolicyId=\"3\" note=\"it's\"/>";
const std::string kMove = "<SubclientAssociation archGrpId=\"7\"></SubclientAssociation>";

const Family kFamilies[] = {
    {"archCopyUseGlobalDedupe", "00010017004200200000", sample<ArchCopyUseGlobalDedupe>(12, 7), "12,7", 29,
     "o_retVal", 2},
    {"archCopyUseGlobalAuxCopyPolicy", "00010003006000060000",
     sample<ArchCopyUseGlobalAuxCopyPolicy>(12, 7, 0), "12,7,0", 44, "o_retVal", 3},
    {"archCopyUseGlobalPolicy", "00010001000200060000",
     sample<ArchCopyUseGlobalPolicy>(-2147483647 - 1, -2147483647 - 1, -2147483647 - 1),
     "-2147483648,-2147483648,-2147483648", 44, "o_retVal", 3},
    {"archUpdateGlobalDependentEncryption", "00010001000200050000",
     sample<ArchUpdateGlobalDependentEncryption>(-2147483647 - 1, -2147483647 - 1), "-2147483648,-2147483648",
     29, "o_retcode", 2},
    {"archUpdateGACPDependentRetention", "00010001000200030000",
     sample<ArchUpdateGACPDependentRetention>(5, 31), "5,31", 29, "o_retcode", 2},
    {"archGlobalDedupePolicyList", "00010007005400040000", sample<ArchGlobalDedupePolicyList>(0, 0, 15),
     "0,0,15", 44, "o_archGroupId, o_archGroupName", 3},
    {"archGlobalAuxCopyPolicyList", "00010004006600030000", sample<ArchGlobalAuxCopyPolicyList>(15, 0),
     "15,0", 29, "o_archGroupId, o_archGroupName, o_streamCount, o_retentionDays, o_retentionCycles", 2},
    {"archGlobalNonDedupePolicyList", "00010001000200050000", sample<ArchGlobalNonDedupePolicyList>(15, 0),
     "15,0", 29, "o_archGroupId, o_archGroupName, o_streamCount, o_retentionDays, o_retentionCycles", 2},
    {"ArchGetDependentCopyListByEntity", "00d:0000000000000000",
     sample<ArchGetDependentCopyListByEntity>(33, 160), "33,160", 29,
     "spId, spName, copyId, copyName, copyType, dedupeFlags, storagePoolId, storagePoolName, retentionDays, "
     "retentionCycles",
     2},
    {"archCopyEncryptionInfo", "00010004001200180000", sample<ArchCopyEncryptionInfo>(41, 2, kQuoted.c_str()),
     "41,2,N'O'Brien'", 35 + 7,
     "o_errorCode, o_KeyCopyId, o_RSAPubKey, o_RSAPriKey, o_MasterKeyId, o_KeyProviderId, o_KeyProviderName, "
     "o_NewKeyProviderId, o_EncType, o_PriKeyLen, o_MasterKeyLen, o_KeyProviderType, o_LastValidation, "
     "o_KeyProviderGUID",
     3},
    {"archCheckCopyTypeConvAllowed", "00d:0000000000000000", sample<ArchCheckCopyTypeConvAllowed>(3, 17, 2),
     "3,17,2", 44, "o_errorCode, o_errorMessage", 3},
    {"archGroupToAppInsertForBackupCopy", "00010001000200040000",
     sample<ArchGroupToAppInsertForBackupCopy>(kProps.c_str()), "'" + kProps + "'", kProps.size() + 4,
     "retVal", 1},
    {"archGroupToAppInsertForDeferredCatalog", "00010001000200040000",
     sample<ArchGroupToAppInsertForDeferredCatalog>(""), "''", 4, "retVal", 1},
    {"archGroupAppSubsetForBackupCopy", "00010001000200050000",
     sample<ArchGroupAppSubsetForBackupCopy>(3, ""), "3,''", 19, kSubsetColumns, 2},
    {"archGroupAppSubsetForDeferredCatalog", "00010001000200050000",
     sample<ArchGroupAppSubsetForDeferredCatalog>(3, kQuoted.c_str()), "3,'O'Brien'", 19 + 7, kSubsetColumns,
     2},
    {"ArchGetBackupCopyFallenBehindInfo", "00010001000200020000",
     sample<ArchGetBackupCopyFallenBehindInfo>(9), "9", 14,
     "backupCopyAlertEnabled, backupCopyAlertDays, backupCopyAlertHours", 1},
    {"ArchSetBackupCopyFallenBehindInfo", "00010001000200020000",
     sample<ArchSetBackupCopyFallenBehindInfo>(9, 1, 2, 3), "9,1,2,3", 59, "", 4},
    {"ArchBackupCopyFallenBehindAlert", "00010001000200030000", sample<ArchBackupCopyFallenBehindAlert>(0),
     "0", 14, "o_StoragePolicyId, o_StoragePolicyName, o_CopyId, o_CopyName, o_NoOfJobsToBeBackupCopied", 1},
    {"ArchGetAuxCopyFallenBehindInfo", "00010001000200020000", sample<ArchGetAuxCopyFallenBehindInfo>(12, 2),
     "12,2", 29, "auxCopyAlertEnabled, auxCopyAlertDays, auxCopyAlertHours, auxCopyAlertGB", 2},
    {"ArchSetAuxCopyFallenBehindInfo", "00010001000200020000",
     sample<ArchSetAuxCopyFallenBehindInfo>(12, 1, 7, 168, 5000000000LL, 2), "12,1,7,168,5000000000,2", 101,
     "", 6},
    {"archCopyAppSubsetForGUI", "00010001000200100000", sample<ArchCopyAppSubsetForGUI>(11, 1, 0, 0, 4),
     "11,1,0,0,4", 74,
     "clientGroupID, clientGroupName, clientId, clientName, appTypeId, appTypename, Instanceid, "
     "instanceName, "
     "backupsetId, backuupSetName, subclientId, subclientName, include, exclude, entityType, isHidden",
     5},
    {"archCopyGetSubclientByAppType", "00010009004200060000",
     sample<ArchCopyGetSubclientByAppType>(11, 1, 33), "11,1,33", 44,
     "o_clientId, o_clientName, o_netHostName, o_appTypeId, o_appTypename, o_Instanceid, o_instanceName, "
     "o_backupsetId, o_backupSetName, o_subclientId, o_subclientName, o_isSelected",
     3},
    {"ArchGetAssociatedSubclientsWithSP", "00d:0000000000000000",
     sample<ArchGetAssociatedSubclientsWithSP>(kMove.c_str()), "'" + kMove + "'", kMove.size() + 4,
     "clientId, clientName, ApptypeId, AppTypeName, instanceId, instanceName, backupsetId, backupsetName, "
     "subclientId, subclientName",
     1},
    {"ArchUnPickJobsForSubClients", "00d:0000000000000000", sample<ArchUnPickJobsForSubClients>(7), "7", 14,
     "o_errorCode", 1},
    {"ArchGroupsGetDataToBeCopied", "00010007001200030000",
     sample<ArchGroupsGetDataToBeCopied>(kQuoted.c_str(), 4), "'O'Brien',4", 7 + 19, "o_outputXML", 2},
    {"archJobContentIndexingInfo", "00010002020000020000", sample<ArchJobContentIndexingInfo>(1001, 2),
     "1001,2", 29, "o_contentIndexFlag, o_contentIndexTime, o_cloudId", 2},
    {"ArchUpdateSPEEAssoc", "00010002004000020000", sample<ArchUpdateSPEEAssoc>(4, 10, 20), "4,10,20", 44,
     "o_lastError", 3},
    {"ArchIsArchiverRetentionApplicable", "00d:0000000000000000",
     sample<ArchIsArchiverRetentionApplicable>(11), "11", 14, "flag", 1},
    {"GetLogArchGroup", "00010001000200020000", sample<GetLogArchGroup>(1, 2, 5), "1,2,5", 44,
     "o_logArchGroupId", 3},
    {"archGetDataPathsForCopy", "00010001000200100000",
     sample<ArchGetDataPathsForCopy>(0, 0, 0, 0, 0, 0, 0, 0), "0,0,0,0,0,0,0,0", 119,
     "dataPathId, drivePoolId, drivePoolName, drivePoolType, mountPathTypeId, drivePoolNumDrives, "
     "zorozUdedeId, "
     "zorozUdedeName, zorozUdedeReleaseId, libraryId, libraryName, libraryTypeId, libraryAliasName, "
     "libraryAttribute, spareGroupId, spareGroupName, indexCacheId, indexCacheName, DPChunkSizeMB, "
     "DPBlockSizeKB, "
     "HWCompressionPossible, clientId, HWEncryptionPossible, DeviceTypeId",
     8},
    {"archSetDefaultDataPathForDependentCopies", "00010001000200100000",
     sample<ArchSetDefaultDataPathForDependentCopies>(7, 3), "7,3", 29, "", 2},
    {"archCheckSiloAppId", "00010006020800020000", sample<ArchCheckSiloAppId>(11), "11", 14,
     "o_siloAppId, o_subClientName, o_clientId, o_clientName, o_appTypeId, o_appTypeName, o_instanceId, "
     "o_instanceName, o_backupSetId, o_backupSetName, o_siloCopyId, o_siloCopyName",
     1},
    {"ArchAddSiloDataPath", "00010001029400010000", sample<ArchAddSiloDataPath>(12, 34), "12,34", 29,
     "retVal", 2},
    {"archViewSILOJobsByCopy", "v1.10.194.2.68.1", sample<ArchViewSILOJobsByCopy>(2, 5, 9, 0, 0, 0),
     "2,5,9,0,0,0", 89,
     "o_jobId, o_zoneraId, o_jobStatus, o_SIDBStoreName, o_startTime, o_endTime, o_totalCompBytes, "
     "o_totalUncompBytes, o_sizeOfBackup, o_userName, o_jobCopyAttributes, o_sizeOnMedia",
     6},
    {"archLREPGetInfoForNewSnapDataSet", "00010006006000030000",
     sample<ArchLREPGetInfoForNewSnapDataSet>(3, 8), "3,8", 29,
     "retCode, appId, controlHostId, SMRelationId, extRelationId, ZoneraName", 2},
    {"archAddDataSetSubClientMap", "00010001006000020000",
     sample<ArchAddDataSetSubClientMap>(4, 7, "12", kQuoted.c_str(), 1, 30, 1, 5),
     "4,7,N'12',N'O'Brien',1,30,1,5", 101 + 2 + 7, "retVal", 8},
    {"archToBeRefreshedMedia", "00010007000200030000", sample<ArchToBeRefreshedMedia>(17, 5, 0), "17,5,0", 44,
     "o_policyId, o_policyName, o_copyId, o_copyName, o_streamNum, o_mediaGroupId, o_mediaId, o_uniqueId, "
     "o_barCode, o_attributes, o_guiAttributes, o_libraryId, o_libraryName, o_locationType, o_locationId, "
     "o_location, o_validDataBytes, o_reason",
     3},
};

}  // namespace

TEST(PolicyProcedureFamilies, FormattedClausesCodesAndColumns) {
    TempDatabase db;
    const bool saved = DBtable::b_newDBBase;
    DBtable::b_newDBBase = false;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.object);
        std::unique_ptr<DBtable> b = f.withSampleInputs();
        EXPECT_STREQ(b->getTableName(), f.object);
        EXPECT_EQ(b->getStatementKind(), DBKIND_PROCEDURE);
        EXPECT_STREQ(b->getProcCode(), f.code);
        EXPECT_EQ(b->getFormattedInputs(), f.clause);
        EXPECT_EQ(b->getReservedSize(), f.reserved);
        EXPECT_EQ(b->getColumnListText(), f.columns);
        EXPECT_EQ(b->getInputs().size(), f.inputCount);
        EXPECT_FALSE(b->hasBoundInputs());
        EXPECT_NE(archdb::findBody(f.object), nullptr) << "no body answers " << f.object;
    }
    DBtable::b_newDBBase = saved;
}

TEST(PolicyProcedureFamilies, BoundModeBindsTheSameInputsAndFormatsNothing) {
    TempDatabase db;
    const bool saved = DBtable::b_newDBBase;
    DBtable::b_newDBBase = true;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.object);
        std::unique_ptr<DBtable> b = f.withSampleInputs();
        EXPECT_TRUE(b->hasBoundInputs());
        EXPECT_EQ(b->getFormattedInputs(), "");
        EXPECT_EQ(b->getReservedSize(), 0u);
        EXPECT_EQ(b->getInputs().size(), f.inputCount);
        EXPECT_NE(b->getRegistry(), nullptr);
    }
    DBtable::b_newDBBase = saved;
}
