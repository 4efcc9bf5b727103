// Deleting a copy by XML request: every reason the check may answer, the deletion with its record and
// alert, the waiting jobs stopped only once the deletion is committed, and refusals that change nothing.
#include <gtest/gtest.h>

#include <string>

#include "OperationsWorld.h"
#include "messages/App/GenericArchiveGroupResp.h"

namespace {

std::string deleteRequest(int user, int policy, int copy, const std::string& name) {
    return "<DeleteStoragePolicyCopyReq><header><user userId=\"" + std::to_string(user) +
           "\"/></header><zonera zoneraId=\"0\"/><copy copyId=\"" + std::to_string(copy) + "\" copyName=\"" +
           name + "\" storagePolicyId=\"" + std::to_string(policy) + "\"/></DeleteStoragePolicyCopyReq>";
}

// Fields default to false and zero, so a path that leaves one unset still compares predictably.
struct Answer {
    bool result = false;
    long long status = 0;
    long long code = 0;   // the response's (mapped) code
    long long error = 0;  // the handler's error code
    std::string text;
};

// Copy 4 "Vault" of policy 3; job 7001 waits to run on it.
class DeleteCopy : public OperationsTest {
  protected:
    // Every test starts with job 7001 at status 2 on copy 4 of policy 3. jobState reads that
    // status back as text.
    DeleteCopy() {
        execSql(
            "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES "
            "(7001, 2, 2, 3, 4, 2)");
    }
    // status and code come from the response document, while error is read from the handler's
    // member after the call.
    Answer send(const std::string& request) {
        EvArchMgrXML h(0, nullptr);
        std::string xml = request;
        Answer a;
        a.result = OperationsTest::send(h, "onMsgDeleteArchiveGroupCopy", xml);
        const auto resp = fromText<App::GenericArchiveGroupResp>(xml);
        a.status = resp.status.get();
        a.code = resp.genericResp.get().errorCode.get();
        a.text = resp.genericResp.get().errorMessage.get();
        a.error = h.m_errorCode;
        return a;
    }
    static std::string jobState() { return queryText("SELECT status FROM JMRunningJobs WHERE jobId = 7001"); }
};

TEST_F(DeleteCopy, EveryRowOfTheCopyGoesInOneTransactionWithItsRecordThenTheWaitingJobStops) {
    const Answer a = send(deleteRequest(1, 3, 4, "Vault"));
    EXPECT_TRUE(a.result) << a.text;
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.code, 0);
    // Each fragment ends in the column compared with "= 4", so each count covers copy 4's rows in
    // that table.
    for (const char* table :
         {"archGroupCopy WHERE id", "MMDataPath WHERE CopyId", "archAgingRule WHERE copyId",
          "secEntityRight WHERE entityType = 18 AND entityId"})
        EXPECT_EQ(queryInt(std::string("SELECT COUNT(*) FROM ") + table + " = 4"), 0) << table;
    // Copy 3 of the same policy must survive: only the named copy's rows go.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE id = 3"), 1);
    // The job leaves status 2 only after the deletion has committed.
    EXPECT_EQ(jobState(), "3");
    EXPECT_EQ(auditRecords(false), std::vector<std::string>{"0x5400000d 1 17/3: 0x5500001a(Monthly archive) "
                                                            "0x5500001b(Vault)"});
    EXPECT_EQ(alerts(), std::vector<std::string>{"7 1 3/4: Deleted storage policy copy [Vault].\n"});
}

TEST_F(DeleteCopy, AFailedDeletionStopsNoJobAndLeavesEverythingAsItWas) {
    const std::string before = databaseRows();
    // Whether the deletion itself fails or its audit record fails, the snapshot still holds job
    // 7001 at status 2. That shows the job is stopped only after a commit.
    for (const char* failure : {"ArchiveManagerKH::deleteCopy", "EvAuditTrail::insert EvAuditRecords"}) {
        managers::forceResult(failure, 5);
        const Answer a = send(deleteRequest(1, 3, 4, "Vault"));
        managers::clearForcedResults();
        EXPECT_FALSE(a.result) << failure;
        EXPECT_EQ(a.status, 2) << failure;
        EXPECT_EQ(databaseRows(), before) << failure << ": the job still waits, the copy is there";
    }
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(DeleteCopy, AJobThatCannotBeStoppedIsAWarningOnTheCommittedDeletion) {
    // A failed job stop comes after the commit. The copy is gone, the record is written and the
    // job stays at 2, yet the request still succeeds.
    managers::forceResult("ArchiveManagerKH::killJobs", 5);
    const Answer a = send(deleteRequest(1, 3, 4, "Vault"));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE id = 4"), 0);
    EXPECT_EQ(jobState(), "2");
    EXPECT_EQ(auditRecords().size(), 1u);
}

// The reasons of the check and any other one, each on the same world: what the answer says and that
// nothing changed, but for 100 (the copy's jobs go) and 0 (the copy goes).
TEST_F(DeleteCopy, EachReasonOfTheCheckGivesItsAnswer) {
    const struct {
        int reason;
        bool result;
        long long status;
        long long error;
        std::string text;
    } cases[] = {
        {16, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000436)."},
        {17, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000437)."},
        {26, false, 1, 0x4100006f, "Storage policy copy [Vault] cannot be deleted while these jobs run: "},
        {27, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000272)."},
        {57, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x50000049)."},
        {82, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x230004fb)."},
        {85, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000506)."},
        {92, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000662)."},
        {99, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x230006fd)."},
        {102, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x230006c7)."},
        {103, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000421)."},
        {110, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x500000fe)."},
        {138, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x23000933)."},
        {146, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x2300094c)."},
        {212, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x500000ea)."},
        {213, false, 1, 0x2300014d, "Storage policy copy [Vault] cannot be deleted (reason 0x500000e9)."},
        {1, false, 2, 0x2300014d, "Failed to delete storage policy copy [Vault]."},  // any other reason
        {100, true, 1, 0,
         "All jobs of storage policy [Monthly archive] copy [Vault] were deleted; the copy was kept."},
        {0, true, 0, 0, ""},
    };
    // Cases 100 and 0 are the only ones that change rows, and they come last. Every earlier case
    // therefore compares against the untouched snapshot.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // The reason is forced into the check's answer, so each case runs the same request against
        // the same rows.
        managers::forceResult("ArchiveManagerKH::canDeletePolicyOrCopy:reason", c.reason);
        // No name in the request: it is looked up after the check.
        const Answer a = send(deleteRequest(1, 3, 4, ""));
        managers::clearForcedResults();
        EXPECT_EQ(a.result, c.result) << c.reason;
        EXPECT_EQ(a.status, c.status) << c.reason;
        EXPECT_EQ(a.error, c.error) << c.reason;
        EXPECT_EQ(a.text, c.text) << c.reason;
        // Only refused cases are compared, because cases 100 and 0 change rows by design.
        if (!c.result) EXPECT_EQ(databaseRows(), before) << c.reason;
    }
    // Case 0 deleted copy 4 by the end of the loop.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE id = 4"), 0);
    // The first record comes from case 100 and the second from case 0, in loop order.
    EXPECT_EQ(auditRecords(false),
              (std::vector<std::string>{"0x54000013 1 17/3: 0x5500001a(Monthly archive) 0x5500001b(Vault)",
                                        "0x5400000d 1 17/3: 0x5500001a(Monthly archive) 0x5500001b(Vault)"}))
        << "the jobs' deletion is recorded as such";
    EXPECT_EQ(alerts().size(), 2u) << "refusals by reason send no alert";
}

TEST_F(DeleteCopy, ASnapshotCopyAndListedSubclientsAreNamedInTheRefusal) {
    execSql("UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 4");
    managers::forceResult("ArchiveManagerKH::canDeletePolicyOrCopy:reason", 103);
    EXPECT_EQ(send(deleteRequest(1, 3, 4, "Vault")).text,
              "Storage policy copy [Vault] cannot be deleted (reason 0x23000800).");
}

TEST_F(DeleteCopy, AUserWithoutTheRightIsRefusedWithAnAlertAndNothingChanges) {
    const std::string before = databaseRows();
    // User 3 lacks the right. The handler keeps its own error code, while the response carries the
    // mapped code 5.
    const Answer a = send(deleteRequest(3, 3, 4, "Vault"));
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.error, 0x230006ed);
    EXPECT_EQ(a.code, 5);
    EXPECT_EQ(databaseRows(), before);
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 1u);
    // The alert's "3/4" names policy 3 and copy 4, and the alert is sent even though nothing
    // changes.
    EXPECT_EQ(sent[0].rfind("12 3 3/4: Operation [", 0), 0u) << sent[0];
}

TEST_F(DeleteCopy, RunningJobListsAreCutFromPositionHundred) {
    for (int jobs : {20, 21}) {  // 20 ids of 4 digits and their commas: 99 characters; 21: 104
        execSql("DELETE FROM JMRunningJobs");
        std::string list;
        for (int i = 0; i < jobs; ++i) {
            execSql("INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES (" +
                    std::to_string(1001 + i) + ", 2, 1, 3, 4, 2)");
            list += (i ? "," : "") + std::to_string(1001 + i);
        }
        const Answer a = send(deleteRequest(1, 3, 4, "Vault"));
        EXPECT_EQ(a.error, 0x4100006f);
        // With 20 jobs, 99 characters, the full list follows the first wording. With 21 jobs the
        // list is 104 characters, so substr(0, 104) keeps it all, but the wording switches to
        // "among them" and ends in " ...".
        EXPECT_EQ(a.text, jobs == 20
                              ? "Storage policy copy [Vault] cannot be deleted while these jobs run: " + list
                              : "Storage policy copy [Vault] cannot be deleted while jobs run, among "
                                "them: " +
                                    list.substr(0, 104) + " ...");
    }
}

}  // namespace
