// Sealing a copy's deduplication store and starting a policy over: the procedure's rows and what each
// answers, one commit for all of them, a failure after a seal reported as partial, and the start-over of a
// policy whose primary copy uses a global policy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OperationsWorld.h"
#include "ScopedBody.h"
#include "core/EvArchMgr.h"
#include "db/bodies/BodySupport.h"
#include "messages/App/GenericResp.h"
#include "messages/App/SealSIDBStoreReq.h"
#include "messages/MediaManager/MMStartOverResp.h"
#include "operations/SealStore.h"

namespace {

using archdb::DbValue;

// A row of the seal procedure: a success row names the copy and the store, any other row its code.
archdb::DbRow sealRow(int64_t copyOrCode, int64_t store, const std::string& name) {
    // Seven columns, e.g. sealRow(1, 11, "Store A") gives 1, 11, "Store A", 21, "Store A_new", 0,
    // 0. The new store id is the store plus 10, and the new name adds "_new".
    return {DbValue::integer(copyOrCode), DbValue::integer(store),      DbValue::text(name),
            DbValue::integer(store + 10), DbValue::text(name + "_new"), DbValue::integer(0),
            DbValue::integer(0)};
}

// A seal procedure that writes (so that a test sees whether its work stayed) and answers the rows given.
archdb::ProcBody scriptedSeal(std::vector<archdb::DbRow> rows, std::vector<int64_t>* inputs = nullptr) {
    // Rows and inputs are captured by value. The body keeps the first three inputs, marks copy
    // inputs[0] sealed, and answers the rows; a nonzero code from the UPDATE is returned without
    // rows.
    return [rows, inputs](archdb::BodyCall& call) {
        if (inputs) *inputs = {call.inputs[0].asInt(), call.inputs[1].asInt(), call.inputs[2].asInt()};
        if (int rc = archdb::body::run(call, "UPDATE archGroupCopy SET description = 'sealed' WHERE id = ?",
                                       {call.inputs[0]}))
            return rc;
        call.rows = rows;
        return 0;
    };
}

class Seal : public OperationsTest {
  protected:
    struct Answer {
        bool result;
        long long error;
        std::string text;
    };
    // `copy` is raw attribute text, so cases can send ids of 0. The error text is read from the
    // generic response parsed from the answer.
    static Answer seal(int user, const std::string& copy, int store = 0) {
        EvArchMgrXML h(0, nullptr);
        std::string xml = "<SealSIDBStoreReq storeId=\"" + std::to_string(store) +
                          "\"><header><user userId=\"" + std::to_string(user) +
                          "\" userName=\"admin\"/></header><copy " + copy + "/></SealSIDBStoreReq>";
        const bool result = OperationsTest::send(h, "onMsgSealSIDBStore", xml);
        return {result, h.m_errorCode, fromText<App::GenericResp>(xml).errorMessage.get()};
    }
    static std::string sealedMark() {
        return queryText("SELECT description FROM archGroupCopy WHERE id = 1");
    }
};

// Each code the procedure can give in its first column maps to its own error, and -99 stands for
// any code not listed. The procedure's UPDATE runs on the request's transaction, so an unchanged
// database shows it was rolled back.
TEST_F(Seal, EachFailureRowGivesItsCodeAndUndoesTheProcedure) {
    const struct {
        int64_t row;
        long long error;
    } cases[] = {
        {53049, 0x23000958}, {-200, 0x2300095a}, {-100, 0x23000959}, {-7, 0x23000957},
        {-6, 0x23000956},    {-5, 0x23000521},   {-4, 0x23000521},   {-3, 0x2300052b},
        {-2, 0x23000524},    {-1, 0x23000520},   {-99, 0x23000501},  // any other code
    };
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // The scripted body serves the procedure for this iteration only.
        ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({sealRow(c.row, 0, "")}));
        const Answer a = seal(1, "copyId=\"1\" storagePolicyId=\"2\"");
        EXPECT_FALSE(a.result) << c.row;
        EXPECT_EQ(a.error, c.error) << c.row;
        EXPECT_EQ(databaseRows(), before) << c.row << ": the procedure ran on the transaction rolled back";
    }
    EXPECT_TRUE(auditRecords().empty());
}

// Two success rows give two records, each on entity 115 with its store id, and two log lines. The
// UPDATE stays, so the single commit kept everything.
TEST_F(Seal, TwoSealedStoresAreRecordedAndCommittedTogether) {
    ScopedBody body("archCopyStartNewSIDBStore",
                    scriptedSeal({sealRow(1, 11, "Store A"), sealRow(1, 12, "Store B")}));
    const Answer a = seal(1, "copyId=\"1\" storagePolicyId=\"2\"");
    EXPECT_TRUE(a.result) << a.text;
    EXPECT_EQ(sealedMark(), "sealed");
    EXPECT_EQ(auditRecords(false),
              (std::vector<std::string>{
                  "0x540000ff 1 115/11: 0x5500001a(Daily backups) 0x5500001b(Primary) 0x550001dd(Store A) "
                  "0x550001de(Store A_new)",
                  "0x540000ff 1 115/12: 0x5500001a(Daily backups) 0x5500001b(Primary) 0x550001dd(Store B) "
                  "0x550001de(Store B_new)"}));
    EXPECT_EQ(log.count("Sealed the active SIDB store ["), 2u);
}

// The event of each sealed store names the store and the user who sealed it.
TEST_F(Seal, EachSealedStoreRaisesAnEventNamingItAndTheUser) {
    archdb::DbRow partial = sealRow(1, 12, "Store B");
    partial[5] = DbValue::integer(1);  // its partial archive files were set to be copied again
    ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({sealRow(1, 11, "Store A"), partial}));
    ASSERT_TRUE(seal(1, "copyId=\"1\" storagePolicyId=\"2\"").result);
    EXPECT_TRUE(log.contains("The deduplication store [Store A] was sealed by user [admin]."));
    EXPECT_TRUE(
        log.contains("The deduplication store [Store B] was sealed by user [admin] after its partial "
                     "archive files were set to be copied again."));
}

// After a success row, the failure row decides the error, the text adds the stores sealed before
// it, and the earlier seal keeps its write and its one record.
TEST_F(Seal, AFailureAfterASealIsAnsweredAsPartialNamingWhatWasSealed) {
    ScopedBody body("archCopyStartNewSIDBStore",
                    scriptedSeal({sealRow(1, 11, "Store A"), sealRow(-2, 0, "")}));
    const Answer a = seal(1, "copyId=\"1\" storagePolicyId=\"2\"");
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.error, 0x23000524);
    EXPECT_EQ(a.text, "A volume of the store is in use. Sealed before the failure: [Store A].");
    EXPECT_EQ(sealedMark(), "sealed") << "what was sealed stays, with its record";
    EXPECT_EQ(auditRecords().size(), 1u);
}

// With no rows, the worker returns true and leaves no started transaction on the handler, while
// the procedure's write is kept.
TEST_F(Seal, AProcedureWithoutRowsEndsTheTransactionItRanOn) {
    ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({}));
    EvArchMgrXML h(0, nullptr);
    h.m_userId = 1;
    operations::SealRequest request;
    request.policyId = 2;
    request.copyId = 1;
    EXPECT_TRUE(operations::sealDedupStore(h, request));
    // Passes when m_tran is null or no longer started.
    EXPECT_FALSE(h.m_tran && h.m_tran->isStarted());
    EXPECT_EQ(sealedMark(), "sealed");
}

// Operation 153 of the console's copy request seals through the same worker; its failure is replied with
// the worker's text when the message ends.
TEST_F(Seal, TheCopyRequestSealsThroughTheSameWorker) {
    const struct {
        std::vector<archdb::DbRow> rows;
        bool result;
        std::vector<std::string> replies;
        std::size_t records;  // so far
    } cases[] = {
        {{sealRow(1, 11, "Store A")}, true, {}, 1},
        {{sealRow(-2, 0, "")}, false, {"status 0: A volume of the store is in use."}, 1},
    };
    for (const auto& c : cases) {
        // Resets the mark, so the failing case can show that the procedure's write was undone.
        execSql("UPDATE archGroupCopy SET description = 'unsealed' WHERE id = 1");
        ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal(c.rows));
        auto info = binaryRequest(1, copyRequestRecords(153, 1, 2, "Primary"));
        EvArchMgr mgr;
        mgr.setUserId(1);
        EXPECT_EQ(mgr.setArchiveGroupCopy(nullptr, info.get()), c.result);
        EXPECT_EQ(statusReplies(*info), c.replies);
        EXPECT_EQ(sealedMark(), c.result ? "sealed" : "unsealed");
        // The failure adds no record, so the count stays at the success's 1.
        EXPECT_EQ(auditRecords().size(), c.records);
    }
    // The first record is the successful case's, on store 11.
    EXPECT_EQ(auditRecords(false).front().rfind(
                  "0x540000ff 1 115/11: 0x5500001a(Daily backups) 0x5500001b(Primary)", 0),
              0u);
    // Neither the success nor the failure writes an alert.
    EXPECT_TRUE(alerts().empty());
}

// Store 21 is linked to copy 3, so a seal by store id alone reaches copy 3. Without a store, a
// policy without a copy and no ids at all give two different codes. A running job on copy 3
// refuses the seal by store and by copy alike. The operator, user 2, is refused on policy 3 with
// an alert.
TEST_F(Seal, AStoreNamesItsCopyAndAReconstructionOrAMissingRightRefuses) {
    execSql("INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, flags) VALUES (21, 'Store of copy 3', 0)");
    execSql("INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (3, 21, 0)");
    std::vector<int64_t> inputs;
    {
        ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({}, &inputs));
        EXPECT_TRUE(seal(1, "copyId=\"0\" storagePolicyId=\"0\"", 21).result);
        // The inputs are copy 3, then 0, then store 21.
        EXPECT_EQ(inputs, (std::vector<int64_t>{3, 0, 21}));
    }
    EXPECT_EQ(seal(1, "copyId=\"0\" storagePolicyId=\"2\"").error, 0x23000955);
    EXPECT_EQ(seal(1, "copyId=\"0\" storagePolicyId=\"0\"").error, 0x23000954);
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId, opType) VALUES "
        "(8001, 2, 1, 3, 3, 0, 3)");
    EXPECT_EQ(seal(1, "copyId=\"0\" storagePolicyId=\"0\"", 21).error, 0x230007f5);
    EXPECT_EQ(seal(1, "copyId=\"3\" storagePolicyId=\"3\"").error, 0x230007f5);
    const Answer refused = seal(2, "copyId=\"3\" storagePolicyId=\"3\"");
    EXPECT_EQ(refused.error, 0x230006ed);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].rfind("12 2 3/3: Operation [", 0), 0u) << alerts()[0];
}

class StartOver : public OperationsTest {
  protected:
    // The handler's boolean is ignored; the result is read from the parsed MMStartOverResp's code
    // and message.
    static MediaManager::MMStartOverResp startOver(int user, int policy, bool seal = true) {
        std::string xml = std::string("<MMStartOverReq sealStore=\"") + (seal ? "1" : "0") +
                          "\"><header><user userId=\"" + std::to_string(user) +
                          "\" userName=\"admin\"/></header><storagePolicy storagePolicyId=\"" +
                          std::to_string(policy) + "\"/></MMStartOverReq>";
        EvArchMgrXML h(0, nullptr);
        OperationsTest::send(h, "onMsgStartOver", xml);
        return fromText<MediaManager::MMStartOverResp>(xml);
    }
};

// Copy 3 is linked to global policy 4, and copy 5 gets the dedupe flags, so the seal runs on copy
// 5 with the record on store 31. The start-over itself is recorded on policy 3.
TEST_F(StartOver, ALinkedPolicySealsTheGlobalPolicysPrimaryCopyAndAuditsTheRequestedOne) {
    execSql("INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (3, 4, 0)");
    execSql("UPDATE archGroupCopy SET dedupeFlags = 262144 WHERE id = 5");
    // The markup in the subclient name must show escaped in the record's HTML.
    execSql("UPDATE APP_Application SET subclientName = '<b>docs</b>' WHERE id = 2");
    std::vector<int64_t> inputs;
    ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({sealRow(5, 31, "Global store")}, &inputs));
    const auto resp = startOver(1, 3);
    EXPECT_EQ(resp.errorCode.get(), 0) << resp.errorMessage.get();
    EXPECT_EQ(inputs, (std::vector<int64_t>{5, 5, 0})) << "the global policy's primary copy, reason 5";
    const std::vector<std::string> records = auditRecords(false);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].rfind("0x540000ff 1 115/31: 0x5500001a(Global dedupe pool)", 0), 0u) << records[0];
    EXPECT_EQ(
        records[1],
        "0x5400028a 1 17/3: 0x550006d6(Monthly archive) 0x550006d7() 0x5500059d(<HTML><BR>Client "
        "[fileserver]<BR> &nbsp;&nbsp File System / defaultBackupSet / &lt;b&gt;docs&lt;/b&gt;</HTML>)");
}

TEST_F(StartOver, EachFailureHasItsCodeAndWritesNoRecord) {
    // Copy 1 is flagged so the start-over of policy 2 tries a seal.
    execSql("UPDATE archGroupCopy SET dedupeFlags = 262144 WHERE id = 1");
    EXPECT_EQ(startOver(1, 99).errorCode.get(), 261) << "no such policy";
    EXPECT_EQ(startOver(3, 2).errorCode.get(), 44040) << "no right";
    {
        ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({sealRow(-2, 0, "")}));
        // The seal's failure code comes back as 1 in the start-over's answer.
        EXPECT_EQ(startOver(1, 2).errorCode.get(), 1) << "the seal's mapped code";
    }
    {
        // A failing start-over procedure sets an error text and answers 1, which the response
        // reports as 259.
        ScopedBody body("ArchPerformStartOver", [](archdb::BodyCall& call) {
            call.error = "broken";
            return 1;
        });
        EXPECT_EQ(startOver(1, 2, false).errorCode.get(), 259);
    }
    // An unterminated request element still gets a parseable answer, with code 44023.
    std::string xml = "<MMStartOverReq";
    EvArchMgrXML h(0, nullptr);
    OperationsTest::send(h, "onMsgStartOver", xml);
    EXPECT_EQ(fromText<MediaManager::MMStartOverResp>(xml).errorCode.get(), 44023);
    EXPECT_TRUE(auditRecords().empty());
    // The one alert is the guest's refusal on policy 2.
    EXPECT_EQ(alerts().size(), 1u) << "only the refused right is alerted";
}

TEST_F(StartOver, NothingToSealGoesOnAndAJobThatDoesNotStopIsReported) {
    execSql("UPDATE archGroupCopy SET dedupeFlags = 262144 WHERE id = 1");
    {
        // A -3 row is logged as skipped for no data; the start-over goes on and writes its record.
        ScopedBody body("archCopyStartNewSIDBStore", scriptedSeal({sealRow(-3, 0, "")}));
        const auto resp = startOver(1, 2);
        EXPECT_EQ(resp.errorCode.get(), 0) << resp.errorMessage.get();
        EXPECT_TRUE(log.contains("Skipping to seal-sidbStore of copyId[1] due to no-data"));
        EXPECT_EQ(auditRecords().size(), 1u);
    }
    // The job still runs, so the seal refuses; the answer says the job was not stopped.
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId, opType) VALUES "
        "(8002, 2, 1, 2, 1, 0, 3)");
    // The forced kill leaves job 8002 running, so the answer names it.
    managers::forceResult("ArchiveManagerKH::killJobs", 5);
    const auto resp = startOver(1, 2);
    EXPECT_NE(resp.errorCode.get(), 0);
    EXPECT_NE(resp.errorMessage.get().find("The reconstruction jobs [8002] could not be killed: "),
              std::string::npos)
        << resp.errorMessage.get();
    EXPECT_EQ(auditRecords().size(), 1u);
}

// Copy 1 is linked to global policy 4, so the operator, with rights on policy 2 only, is refused,
// and the message names the global policy.
TEST_F(StartOver, TheRightOnTheGlobalPolicyIsTestedToo) {
    execSql("INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (1, 4, 0)");
    const auto resp = startOver(2, 2);
    EXPECT_EQ(resp.errorCode.get(), 44040);
    EXPECT_NE(resp.errorMessage.get().find("[Global dedupe pool]"), std::string::npos)
        << resp.errorMessage.get();
}

}  // namespace
