// Deleting a storage policy by XML request: what goes, what is moved, stopped, audited and announced, the
// refusals by reason, and failures that leave everything as it was.
#include <gtest/gtest.h>

#include <string>

#include "PolicyWorld.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/App/GenericResp.h"

namespace {

// Splices `policy` in as raw attribute text of the storagePolicy element, so callers pass
// attributes that are already quoted, like kMonthly. `user` defaults to 1, the user that every
// successful deletion below runs as; NamesAndRights uses users 2 and 3 to meet the rights checks.
std::string deleteRequest(const std::string& policy, int user = 1) {
    return "<DeleteStoragePolicyReq><header><user userId=\"" + std::to_string(user) +
           "\"/></header><zonera zoneraId=\"0\"/><storagePolicy " + policy + "/></DeleteStoragePolicyReq>";
}
// Policy 3 is the one the fixture gives its own library 2 and the running job 7001; most of the
// success and failure tests delete it.
const std::string kMonthly = "storagePolicyId=\"3\" storagePolicyName=\"Monthly archive\"";
// Policy 2 shares library 1 and is the target of the reason, reason-100 and rights cases.
const std::string kDaily = "storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"";

// What send reads from one reply. `status` comes only from a GenericArchiveGroupResp and stays 0
// when the reply is a bare GenericResp; `code` and `text` are read from either kind.
struct Answer {
    bool result;
    long long status;
    long long code;
    std::string text;
};

// Policy 3's copy 3 writes to library 2 through drive pool 3; library 2 was made for it (its copy keeps the
// deduplication store on tape). A job of policy 3 waits to run.
class DeletePolicy : public PolicyWorldTest {
  protected:
    // Builds on the PolicyWorldTest rows. It adds library 2, a master pool on it and drive pool 3
    // in that master pool, then points copy 3's data path at drive pool 3, so copy 3 reaches
    // library 2.
    DeletePolicy() {
        execSql(
            "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId) VALUES (2, 'L2', "
            "'Library "
            "of the archive', 3)");
        execSql("INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (2, 2)");
        execSql(
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) "
            "VALUES "
            "(3, 'L2 (ma-north)', 10001, 101, 2)");
        execSql("UPDATE MMDataPath SET DrivePoolId = 3 WHERE CopyId = 3");
        // This flag value is what makes library 2 count as copy 3's own.
        // ACopyWithoutLibrariesOfItsOwnOffersNone sets it back to 0, and library 2 then survives
        // the deletion.
        execSql("UPDATE archGroupCopy SET dedupeFlags = 268435456 WHERE id = 3");
        // Running job 7001 has status 2 and belongs to policy 3, copy 3 and subclient 3. A
        // successful deletion marks it killed, and a failing kill leaves the deletion refused with
        // 7001 named in the text.
        execSql(
            "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES (7001, 2, "
            "2, 3, "
            "3, 3)");
    }
    // Each send uses a fresh EvArchMgrXML, so no handler state carries over from one send to the
    // next.
    Answer send(const std::string& request) {
        EvArchMgrXML h(0, nullptr);
        // This is a copy because onMsgDeleteArchiveGroup overwrites the string it is given with
        // its reply, which is parsed below.
        std::string xml = request;
        Answer a{h.onMsgDeleteArchiveGroup(xml), 0, 0, ""};
        // rfind with start position 0 can only match at position 0, so this is a starts-with test.
        // A bare GenericResp carries only code and text; any other reply is read as a
        // GenericArchiveGroupResp, whose nested genericResp holds them.
        if (xml.rfind("<GenericResp", 0) == 0) {
            const auto resp = messageOf<App::GenericResp>(xml);
            a.code = resp.errorCode.get();
            a.text = resp.errorMessage.get();
        } else {
            const auto resp = messageOf<App::GenericArchiveGroupResp>(xml);
            a.status = resp.status.get();
            a.code = resp.genericResp.get().errorCode.get();
            a.text = resp.genericResp.get().errorMessage.get();
        }
        // The handler's own error differs from the reply's code: a missing delete right gives
        // lastError 0x230006ed but code 5. It is copied here because h is destroyed on return.
        lastError = h.m_errorCode;
        return a;
    }
    // Holds only the latest send's handler error; nothing resets it between sends.
    long long lastError = 0;
};

TEST_F(DeletePolicy, ThePolicyGoesWithItsRowsAndItsOwnLibraryIsRemoved) {
    // A waiting archive job of policy 3 does not stop the deletion.
    execSql("INSERT INTO JMArchiveJob (jobId, zoneraId, archGrpId) VALUES (9001, 2, 3)");
    const Answer a = send(deleteRequest(kMonthly));
    EXPECT_TRUE(a.result) << a.text;
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE id = 3"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE archGroupId = 3"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMDataPath WHERE CopyId = 3"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archAgingRule WHERE copyId = 3"), 0);
    // Both the data and the log policy id of subclient 3 move to 1, the policy that the next test
    // shows cannot be deleted.
    EXPECT_EQ(rows("SELECT dataArchGrpID, logArchGrpID FROM APP_Application WHERE id = 3"),
              std::vector<std::string>{"1|1"})
        << "its subclient goes to the holder of subclients of no policy";
    // Job 7001 is not removed; it is marked with status 3 and this kill reason.
    EXPECT_EQ(rows("SELECT status, killReason FROM JMRunningJobs WHERE jobId = 7001"),
              std::vector<std::string>{"3|Killed as part of associated storage policy/copy deletion"});
    EXPECT_EQ(rows("SELECT LibraryId FROM MMLibrary ORDER BY LibraryId"), std::vector<std::string>{"1"})
        << "library 1 is still used by policy 2";
    // Library 2 goes through a separate XML request whose success shows only in the log, naming
    // the library by its id and alias.
    EXPECT_TRUE(
        log.contains("XML request to delete library[2-Library of the archive] submitted successfully."));
    // The deletion writes exactly one audit record and one alert, and each names the policy.
    EXPECT_EQ(auditRecords(),
              std::vector<std::string>{"0x54000006 1 17/3: 0x5500001a(Monthly archive) 0x55000635()"});
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "7 3 'Monthly archive': Storage Policy was deleted[Monthly archive].\n"});
}

TEST_F(DeletePolicy, TheHolderOfSubclientsOfNoPolicyCannotBeDeleted) {
    // Subclient 2 is put onto policy 1 first, so the refusal is met while policy 1 holds
    // subclients.
    execSql("UPDATE APP_Application SET dataArchGrpID = 1, logArchGrpID = 1 WHERE id = 2");
    // A dump of every row, compared after each try to show that a refusal changes nothing.
    const std::string before = databaseRows();
    // The id alone, and the id with a name that is not policy 1's, both meet the same refusal,
    // with the code and text that reason 17 gives in ReasonsAreAnsweredWithTheirMessages.
    for (const std::string& policy : {std::string("storagePolicyId=\"1\""),
                                      std::string("storagePolicyId=\"1\" storagePolicyName=\"Any\"")}) {
        const Answer a = send(deleteRequest(policy));
        EXPECT_FALSE(a.result) << policy;
        EXPECT_EQ(lastError, 0x50000017) << policy;
        EXPECT_EQ(a.text, "The storage policy cannot be deleted.") << policy;
        EXPECT_EQ(databaseRows(), before) << policy;
    }
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(DeletePolicy, AFailedLibraryRemovalLeavesTheDeletionSuccessful) {
    // Forcing XMLHandler::handleXMLReq to 1 makes the library deletion request fail. The policy is
    // still deleted with result true and code 0, library 2 stays, and the failure is only logged
    // as a soft failure carrying the forced error string.
    managers::forceResult("XMLHandler::handleXMLReq", 1);
    const Answer a = send(deleteRequest(kMonthly));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMLibrary WHERE LibraryId = 2"), 1);
    EXPECT_TRUE(
        log.contains("Soft Failure: Failed to send XML request to delete library[2-Library of the archive], "
                     "errorString[forced]."));
}

TEST_F(DeletePolicy, ACopyWithoutLibrariesOfItsOwnOffersNone) {
    // With dedupeFlags 0, copy 3 owns no library, so library 2 stays and no library deletion is
    // attempted or logged.
    execSql("UPDATE archGroupCopy SET dedupeFlags = 0 WHERE id = 3");
    EXPECT_TRUE(send(deleteRequest(kMonthly)).result);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMLibrary WHERE LibraryId = 2"), 1);
    EXPECT_FALSE(log.contains("delete library"));
}

// Each forced reason from canDeletePolicyOrCopy maps to its own handler error and text. Most give
// a generic "Refused (n)." text, while 17, 110 and 0x1000000B build theirs from names in the data.
TEST_F(DeletePolicy, ReasonsAreAnsweredWithTheirMessages) {
    const struct {
        int reason;
        long long error;
        std::string text;
    } cases[] = {
        {57, 0x50000049, "Refused (57)."},
        {66, 0x41000020, "Refused (66)."},
        {67, 0x230000bb, "Refused (67)."},
        {85, 0x23000506, "Refused (85)."},
        {92, 0x23000662, "Refused (92)."},
        {95, 0x23000668, "Refused (95)."},
        {111, 0x2300077a, "Refused (111)."},
        {194, 0x23000ca1, "Refused (194)."},
        {229, 0x41000073, "Refused (229)."},
        {17, 0x50000017, "The storage policy cannot be deleted."},
        {110, 0x5000010e,
         "Subclients use the storage policy: Client [fileserver] File "
         "System/DefaultInstance/defaultBackupSet/default,"
         "Client [fileserver] File System/DefaultInstance/defaultBackupSet/documents"},
        {0x1000000B, 0x23000d17, "Storage policy [Daily backups] belongs to plan [Gold]."},
    };
    // This is the setup that reason 110 reports from: all subclients get app type 22, and the
    // reason-110 text lists policy 2's subclients by client and path.
    execSql("UPDATE APP_bNYType SET type = 22 WHERE type = 1; UPDATE APP_Application SET appTypeId = 22");
    // Plan 4 names policy 2 as its log storage policy, and that is where the plan name Gold in the
    // last case comes from. Without this row the name is empty, as the next test shows.
    execSql("INSERT INTO APP_Plan (id, name) VALUES (4, 'Gold')");
    execSql(
        "INSERT INTO APP_PlanEntity (planId, entityTypeName, entityId) VALUES (4, 'Log storage policy', 2)");
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // Only the reason is forced, while the request and the database stay the same, so the
        // differences in error and text come from the reason alone.
        managers::forceResult("ArchiveManagerKH::canDeletePolicyOrCopy:reason", c.reason);
        const Answer a = send(deleteRequest(kDaily));
        // Cleared right after the send, so the forced reason reaches only this request.
        managers::clearForcedResults();
        EXPECT_FALSE(a.result) << c.reason;
        EXPECT_EQ(lastError, c.error) << c.reason;
        EXPECT_EQ(a.text, c.text) << c.reason;
        // Every refusal answers with status 2, whatever the reason.
        EXPECT_EQ(a.status, 2) << c.reason;
        EXPECT_EQ(databaseRows(), before) << c.reason;
    }
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty()) << "refusals by reason send no alert";
}

TEST_F(DeletePolicy, AssociationsThatCannotBeListedAndAPolicyWithoutPlan) {
    // All subclients move onto policy 3, so policy 2 has none to list. Reason 110 then sets error
    // 0x5000008a, not the 0x5000010e it gives when there are subclients to name.
    execSql("UPDATE APP_Application SET dataArchGrpID = 3, logArchGrpID = 3");
    managers::forceResult("ArchiveManagerKH::canDeletePolicyOrCopy:reason", 110);
    Answer a = send(deleteRequest(kDaily));
    EXPECT_EQ(lastError, 0x5000008a);
    // In this fixture no APP_PlanEntity row names policy 2. The plan name in the text is then
    // empty, and the request is still answered.
    managers::forceResult("ArchiveManagerKH::canDeletePolicyOrCopy:reason", 0x1000000B);
    a = send(deleteRequest(kDaily));
    EXPECT_EQ(a.text, "Storage policy [Daily backups] belongs to plan [].");
}

TEST_F(DeletePolicy, RunningJobListsAreCutAtTheFirstCommaFromPositionHundred) {
    const struct {
        int jobs;
        std::string shown;
    } cases[] = {
        {20, "Storage policy [Monthly archive] has running jobs: "},  // 99 characters: whole
        {22, "Storage policy [Monthly archive] has running jobs, among them: "},
    };
    for (const auto& c : cases) {
        // This also clears job 7001, so the list holds only the jobs inserted here.
        execSql("DELETE FROM JMRunningJobs");
        std::string list;
        // Ids from 1001 upward are four digits each, so n jobs make a list of 5n-1 characters: 20
        // jobs give 99 and 22 jobs give 109.
        for (int i = 0; i < c.jobs; ++i) {
            // Jobs with status 1 make the deletion refuse with 0x41000070; they are not killed the
            // way job 7001, with status 2, is in the first test.
            execSql("INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES (" +
                    std::to_string(1001 + i) + ", 2, 1, 3, 3, 3)");
            list += (i ? "," : "") + std::to_string(1001 + i);
        }
        const Answer a = send(deleteRequest(kMonthly));
        EXPECT_FALSE(a.result);
        EXPECT_EQ(lastError, 0x41000070);
        // The cut for 22 jobs: position 100 starts the 21st id (5 × 20), and the first comma from
        // there is at 104. The text therefore keeps the first 104 characters, ending at 1021, and
        // the prefix switches to "among them".
        const std::string expected = c.jobs == 20 ? list : list.substr(0, 104);
        EXPECT_EQ(a.text, c.shown + expected) << c.jobs;
    }
    // Neither refusal deleted policy 3.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE id = 3"), 1);
}

// The record is one of deleted jobs (0x54000013): the policy stays.
TEST_F(DeletePolicy, ReasonHundredDeletesTheJobsAndKeepsThePolicy) {
    // Job 1 belongs to policy 2 and job 2 to policy 3; reason 100 on policy 2 must remove only job
    // 1.
    execSql(
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1, 1, 2, 1, "
        "100), "
        "(2, 3, 3, 3, 100)");
    const struct {
        bool controlHost;
        std::string text;
        std::string audit;
    } cases[] = {
        {false, "All jobs of storage policy [Daily backups] were deleted.",
         "0x54000013 1 17/2: 0x5500001a(Daily backups) 0x230006c5(Daily backups)"},
        {true, "All jobs of storage policy [Daily backups] were deleted; its snapshots stay.",
         "0x54000013 1 17/2: 0x5500001a(Daily backups) 0x2300113c(Daily backups)"},
    };
    std::vector<std::string> audits;
    for (const auto& c : cases) {
        // The control host row for policy 2 is added before the second pass only, and it stays. It
        // switches the text to the wording about snapshots and changes the second audit item.
        if (c.controlHost)
            execSql("INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId) VALUES (2, 5)");
        managers::forceResult("ArchiveManagerKH::canDeletePolicyOrCopy:reason", 100);
        const Answer a = send(deleteRequest(kDaily));
        EXPECT_TRUE(a.result);
        // Success here is status 1 with code 0, unlike the status 0 of a real deletion.
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(a.code, 0);
        EXPECT_EQ(a.text, c.text);
        audits.push_back(c.audit);
    }
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup WHERE id = 2"), 1);
    EXPECT_EQ(rows("SELECT jobId FROM JMJobDatastats"), std::vector<std::string>{"2"});
    EXPECT_EQ(auditRecords(), audits);
    // There is one alert per pass, and only the first is compared in full.
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0], "7 2 'Daily backups': All jobs of storage policy [Daily backups] were deleted.");
}

// Each case forces a failure at one step. Whichever step fails, the row dump must match the start,
// so no subclient has moved and job 7001 is not killed. Status 2 marks a refusal before deleting;
// status 1 marks a failure of deletePolicy itself.
TEST_F(DeletePolicy, AFailureLeavesThePolicyItsSubclientsAndItsJobsAsTheyWere) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> forced;
        long long error;
        long long status;
        std::string text;
    } cases[] = {
        {"the subclients cannot be moved",
         {{"ApplicationQuery::updateAppIdsSPs", 5}},
         0x23000155,
         2,
         "The subclients of storage policy [Monthly archive] could not be moved."},
        {"the jobs cannot be stopped",
         {{"ArchiveManagerKH::killJobs", 2}},
         0x41000070,
         2,
         "Storage policy [Monthly archive] has running jobs: 7001"},
        {"the deletion fails",
         {{"ArchiveManagerKH::deletePolicy", 2}},
         2,
         1,
         "Storage policy [Monthly archive] was not deleted."},
        {"the job manager holds the policy",
         {{"ArchiveManagerKH::deletePolicy", 2}, {"ArchiveManagerKH::deletePolicy:detail", -1000}},
         2,
         1,
         "Storage policy [Monthly archive] was not deleted: The job manager holds jobs of it."},
        {"the check cannot be made",
         {{"ArchiveManagerKH::canDeletePolicyOrCopy", 2}},
         0x4100001e,
         2,
         "Whether storage policy [Monthly archive] may be deleted cannot be told."},
    };
    // One dump serves all cases, because each failure must leave every row as it was before the
    // next case runs.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // A case may force several operations; the detail value -1000 on deletePolicy adds the
        // sentence about the job manager to the text.
        for (const auto& [operation, code] : c.forced) managers::forceResult(operation, code);
        const Answer a = send(deleteRequest(kMonthly));
        managers::clearForcedResults();
        EXPECT_FALSE(a.result) << c.name;
        EXPECT_EQ(lastError, c.error) << c.name;
        EXPECT_EQ(a.status, c.status) << c.name;
        EXPECT_EQ(a.text, c.text) << c.name;
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(DeletePolicy, AnEndpointPolicyThatStaysIsHandedBack) {
    // Type 2 makes policy 3 an endpoint policy. With deletePolicy forced to fail, policy 3 ends up
    // in ERArchiveGroup and its subclient keeps it as its data policy.
    execSql("UPDATE archGroup SET type = 2 WHERE id = 3");
    managers::forceResult("ArchiveManagerKH::deletePolicy", 2);
    EXPECT_FALSE(send(deleteRequest(kMonthly)).result);
    EXPECT_EQ(rows("SELECT archGroupId FROM ERArchiveGroup"), std::vector<std::string>{"3"});
    EXPECT_EQ(rows("SELECT dataArchGrpID FROM APP_Application WHERE id = 3"), std::vector<std::string>{"3"})
        << "an endpoint policy's subclients are not moved";
}

TEST_F(DeletePolicy, NamesAndRights) {
    const struct {
        const char* name;
        std::string request;
        long long error;
        long long code;
        std::string text;
    } cases[] = {
        {"an id without a name that does not exist", deleteRequest("storagePolicyId=\"99\""), 0x23000db1, 1,
         "Storage policy [99] was not found."},
        {"no delete right", deleteRequest(kDaily, 3), 0x230006ed, 5,
         "User [guest] does not have permission [227] on entity [17:2]."},
        {"the operator on the other policy", deleteRequest("storagePolicyId=\"3\"", 2), 0x230006ed, 5,
         "User [operator] does not have permission [227] on entity [17:3]."},
        {"id 0 goes to the check", deleteRequest("storagePolicyId=\"0\""), 0x4100001e, 1,
         "Whether storage policy [] may be deleted cannot be told."},
    };
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        const Answer a = send(c.request);
        EXPECT_FALSE(a.result) << c.name;
        EXPECT_EQ(lastError, c.error) << c.name;
        EXPECT_EQ(a.code, c.code) << c.name;
        EXPECT_EQ(a.text, c.text) << c.name;
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    // Only the two permission refusals raise alerts. This is checked before the last send, so the
    // alert of that deletion stays out of the list.
    EXPECT_EQ(alerts(),
              (std::vector<std::string>{
                  "12 2 'Daily backups': Operation on storage policy [Daily backups] denied: User [guest] "
                  "does not have permission [227] on entity [17:2].",
                  "12 3 'Monthly archive': Operation on storage policy [Monthly archive] denied: User "
                  "[operator] does not have permission [227] on entity [17:3]."}));
    // User 2 may delete policy 2, so the rights check goes by policy and not only by user.
    EXPECT_TRUE(send(deleteRequest("storagePolicyId=\"2\"", 2)).result) << "the operator's own policy";
}

}  // namespace
