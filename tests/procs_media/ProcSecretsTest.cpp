// No secret that a procedure takes, keeps or hands out (passphrases, key-provider credentials, path
// passwords, stored client passwords, the master key) reaches the service log, with every procedure of
// policies, copies, jobs and media run at log level 7 in both input modes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Db/CursorWrapper.h"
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
#include "IsolatedHostFiles.h"
#include "MediaWorld.h"
#include "ScopedEnv.h"
#include "host/log/EvDebug.h"
#include "host/log/EvLogCapture.h"

using namespace world;

namespace {

// Each planted secret is long and distinctive, so finding it in the log can only mean it leaked;
// the length check at the end of the test enforces at least 12 characters for every secret,
// including the passphrases collected at run time.
const std::string kAwsSecret = "AWS-SECRET-ACCESS-KEY-77";
const std::string kAccountPassword = "ACCOUNT-PASSWORD-88";

// Runs a procedure to its end; the rows it answered, for a look at what it hands out.
template <class X, class... In>
std::vector<typename X::Row> runProc(In... in) {
    // The inputs are bound in the order of the template arguments, and every row is read before
    // the return code is checked.
    X b(nullptr);
    b.setIsolationType(4);
    b.setValues(in...);
    int rc = 0;
    std::vector<typename X::Row> rows = fetchAll(b, rc);
    // EXPECT_TRUE does not stop the test, so a return code other than 100 is reported with the
    // procedure's table name and error text, and the rows read so far are still returned. A caller
    // that needs a row then fails on its own size assertion.
    EXPECT_TRUE(rc == 100) << b.getTableName() << ": " << b.getErrorStr(rc);
    return rows;
}

// Runs a procedure through the wrapper that turns its result into XML, so that path's logging is
// covered too. The XML text is thrown away; only a return code of 0 is required.
template <class X, class... In>
void runXmlProc(In... in) {
    SprocWrapper<X, typename X::Row> sp("ProcSecrets", nullptr);
    sp.getCursor()->setValues(in...);
    std::string xml;
    EXPECT_EQ(sp.getXMLFromCursor(xml, nullptr, false, true), 0) << sp.getErrorString();
}

// Reads the whole file into a string. A missing or unreadable file yields an empty string, which
// the marker check after the procedures then reports as a failure instead of passing the secret
// checks by default.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs once per input mode, with the boolean values given at the instantiation below.
class ProcSecrets : public BothInputModes {};

TEST_P(ProcSecrets, NoSecretReachesTheServiceLog) {
    // The service log file read at the end of the test, Pelgrith.log, is written into this
    // object's folder.
    IsolatedHostFiles files;
    // The marker line logged after the procedures is also level 7, so finding it proves that
    // level-7 lines from this run really reach both the capture and the file.
    ScopedEnv level("ARCHMGR_LOG_LEVEL", "7");
    EvLogCapture capture;
    // Starts with the fixture's fixed secrets; the passphrases the procedures hand out are
    // appended as they come back.
    std::vector<std::string> secrets{kClientPassword, kPathPassword, kMasterKey, kAwsSecret,
                                     kAccountPassword};

    // The account password sits inside an XML attribute, so it is stored as part of the provider's
    // properties on both the add and the modify call.
    const std::string properties =
        "<EncKeyProviderProperties configuration=\"aws\"><account userName=\"svc\" password=\"" +
        kAccountPassword + "\"/></EncKeyProviderProperties>";
    const std::string awsProperties =
        "<EncKeyProviderProperties regionName=\"east\" aws_secret_access_key=\"" + kAwsSecret + "\"/>";
    // Adding a provider answers one row whose passphrase is itself a secret, so it joins the list
    // checked against the log.
    auto added = runProc<ArchAddEncKeyProvider>(kAdmin, "pp1", 6, 3, 256, properties.c_str(), "", 0LL);
    ASSERT_EQ(added.size(), 1u);
    secrets.push_back(added[0].o_passphrase);
    runProc<ArchAddEncKeyProvider>(kAdmin, "aws1", 3, 0, 0, awsProperties.c_str(), "", 0LL);
    // The provider id is looked up by name because the add call's row is used only for its
    // passphrase.
    const int pp1 = static_cast<int>(
        queryInt("SELECT keyProviderId FROM ArchEncKeyProvider WHERE keyProviderName = 'pp1'"));
    // Modifying the provider issues a new passphrase, which must stay out of the log just like the
    // first one.
    auto modified =
        runProc<ArchModifyEncKeyProvider>(kAdmin, pp1, "", 0, 0, 0, properties.c_str(), 1, "", 0LL);
    ASSERT_EQ(modified.size(), 1u);
    secrets.push_back(modified[0].o_newPassphrase);
    runXmlProc<ArchGetEncKeyProvider>(kAdmin, 0, 1, 0);
    // The master key must come back empty from this procedure, while kMasterKey is still checked
    // against the log below.
    auto master = runProc<ArchGetTwPwdV5EncryptionInfo>("");
    ASSERT_EQ(master.size(), 1u);
    EXPECT_STREQ(master[0].o_v5EncKey, "");
    // The path password must come back empty as well; kPathPassword stays in the list for the log
    // check.
    auto subStores = runProc<MMGetSIDBStoreAndSubStoreInfo>(kDailyStore, 0, 2);
    ASSERT_EQ(subStores.size(), 1u);
    EXPECT_STREQ(subStores[0].o_PathPassword, "");

    // The procedures from here on are run only so that their logging is covered. Their rows are
    // ignored, but each call must still finish with return code 100.
    runProc<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, 0, 0, kAdmin);
    runProc<ArchGroupAppSubsetForDeferredCatalogNewView>(kDaily, 0, 0, kAdmin);
    runProc<ArchCopyAppIncludedEntities>(kDailyPrimary, kDaily, "<Req/>");
    runProc<ArchGroupAppIncludedEntities>(kDaily, 1, "<Req/>");
    runProc<ArchCopyAppExcludedEntities>(kDailyPrimary, kDaily, "");
    runProc<ArchGroupAppExcludedEntities>(kDaily, 1, "");
    runProc<ArchPickJobOnCopyForRefresh>("<PickJobReq pick=\"1\"><jobs jobId=\"1001\"/></PickJobReq>", kDaily,
                                         kDailyPrimary);
    runProc<ArchPinJobsOnCopy>(1, 0LL, kAdmin, pinJobsXml({{1000, 2, 11}}).c_str());
    runProc<DeleteMultipleBackupByJobCopy>(kAdmin, "<PruneJobs/>");
    runProc<CheckLogPolicyWillChange>(subclientIdListXml({kAlphaDocs}).c_str(), 0, kWeekly);
    runProc<ArchCopyStartNewSIDBStore>(kDailyPrimary, 0, 0);
    runProc<ArchPerformStartOver>(kDaily);
    runProc<ArchGetStoragePoolClientGroupAssociation>(kDaily);
    runProc<ArchUpdateStoragePoolClientGroupAssociation>(
        kDaily,
        "<UpdateStoragePoolClientGroupAssociationReq><clientGroups "
        "clientGroupId=\"100\"/></UpdateStoragePoolClientGroupAssociationReq>");
    runProc<ArchGetStoragePolicyCopyInfoWithPrecedence>(0, 0, kAlphaDocs, 0);
    runXmlProc<ArchGetStoragePolicyCopySizeInfo>(0, 0, "<GetStoragePolicyCopySizeInfoReq/>");
    runProc<ArchSetCopyAppRegionMap>(kDailyPrimary, "<StoragePolicyCopyInfo/>");
    runProc<AppCreateOnDemandBackupSet>(onDemandBackupSetRequest(kDaily, kDailyOffsite).c_str());
    runProc<AppSetEntityClientAssoc>(kAdmin, kDaily, "2,10,1,33,41,51", "4", kMa1);
    runProc<AppGetEntityClientAssoc>(kDaily, 0, kAdmin);
    runProc<AppPlanGetEntityPlanName>("Storage policy , Log storage policy", kDaily);
    runProc<Sec_isUserAdminCheck>(kAdmin);
    runProc<MMS2GetDrivePoolInfo>(kNasPool);
    runProc<MMS2getCopyFailOverConfig>(0, kDailyPrimary, kAlpha, 0, 0);
    runProc<MMAddDataInterfacePairsWhileAddingDataPaths>(newlyAddedDataPathsXml({1, 2}).c_str());
    runProc<MMS2getArchGrpNCopyListByLibIdAndUserPermissions>(kDiskLib, kAdmin);
    runProc<MMGetSIDBStoreByCopy>(kDailyPrimary, 0, 0);
    runProc<MMGetZorozUdedesForScaleoutConfiguration>(2, kAdmin);
    runProc<MMGetControllerNodesForScaleOut>("pool1");
    runProc<MMS2GetCloudLibArchiveMountPath>(kCloudLib);
    runProc<MMIsCopyUsingLumoraLibrary>(kWeekly, kWeeklyPrimary);
    runProc<ArchGroupCopyDeleteAllJobs>(kDaily, kDailyOffsite);
    // Deletes the provider last, because the add, modify and get calls above all work on pp1.
    runProc<ArchDeleteEncKeyProvider>(pp1, 0LL);

    // Level-7 lines of this run do reach the log and the capture.
    EvDebug().DebugLvl(7, "ProcSecrets", "every procedure has run");
    // Without this check, a capture or log file that recorded nothing would pass every secret
    // check below trivially.
    ASSERT_TRUE(capture.contains("every procedure has run"));
    const std::string logFile = fileText(files.folder().path() / "Pelgrith.log");
    ASSERT_NE(logFile.find("every procedure has run"), std::string::npos);
    for (const std::string& secret : secrets) {
        // ASSERT stops the loop when a secret is too short to be distinctive, since a short string
        // could match unrelated log text.
        ASSERT_GE(secret.size(), 12u);
        // Both the in-memory capture and the log file on disk are searched, and the secret itself
        // is printed on failure to show which one leaked.
        EXPECT_FALSE(capture.contains(secret)) << secret;
        EXPECT_EQ(logFile.find(secret), std::string::npos) << secret;
    }
}

// false and true are the two input modes; inputModeName turns each into the name of the test
// instance.
INSTANTIATE_TEST_SUITE_P(EveryProcedure, ProcSecrets, ::testing::Values(false, true), inputModeName);

}  // namespace
