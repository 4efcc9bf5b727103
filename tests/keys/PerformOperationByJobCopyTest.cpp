// Job operations on a copy by binary message: the fifteen operations' outcomes (manager code to text, and
// the audit operation of success), the rights per client and agent and on the copy, 64-bit job ids, audit
// lists in chunks of 50, and what a failing operation over many jobs tells.
#include <gtest/gtest.h>

#include <string>

#include "DatabaseReaders.h"
#include "ExampleWorldDb.h"
#include "RightQuestions.h"
#include "core/EvArchMgr.h"

namespace {

// Catalogue texts that name their id, so an answer shows which text it carries.
std::string idCatalogue() {
    // Each id becomes one catalogue line of the form id, tab, 0, tab, text. The text repeats the
    // id and, for the first two groups, adds a placeholder, so an answer shows both the id chosen
    // and the argument filled in.
    const char* withJob[] = {"0x230006fb", "0x23000788", "0x230007a4", "0x23000142", "0x230007fe",
                             "0x23000542", "0x2300044d", "0x2300044e", "0x23000185", "0x23000186",
                             "0x23000454", "0x23000525", "0x2300083c", "0x23000187", "0x23000d85",
                             "0x23000cbc", "0x23000188", "0x23000189", "0x2300022d", "0x23000143",
                             "0x2300022c", "0x23000543", "0x230013a2", "0x230013a5"};
    const char* withNumber[] = {"0x230013a3", "0x230013a4"};
    const char* bare[] = {"0x23000662", "0x500000e1", "0x5000008f", "0x5000005c", "0x230004ee",
                          "0x5000009e", "0x230004ef", "0x500000e2", "0x2300094a", "0x2300094b"};
    std::string text;
    // Example: "0x230006fb\t0\t0x230006fb[%s]\n". The handler's answer then reads
    // "0x230006fb[1001]" for job 1001.
    for (const char* id : withJob) text += std::string(id) + "\t0\t" + id + "[%s]\n";
    for (const char* id : withNumber) text += std::string(id) + "\t0\t" + id + "[%d]\n";
    for (const char* id : bare) text += std::string(id) + "\t0\t" + id + "\n";
    return text;
}

// Whether the answer carries the error item (tag 2051, status 0) with that text.
bool hasErrorItem(const std::string& answer, const std::string& text) {
    // The dump line gives a byte count of the text length plus four. For "0x23000662" (10
    // characters), the expected line contains "(14 bytes)".
    return answer.find("item 2051 job status text (" + std::to_string(text.size() + 4) + " bytes): 0 \"" + text +
                       "\"\n") != std::string::npos;
}

class JobOperationsByMessage : public ExampleWorldDb {
  protected:
    // The catalogue goes to the base fixture so the handler's texts resolve to the id forms above.
    // Job 1001 in the rows below sits on copy 2 with status 0.
    JobOperationsByMessage() : ExampleWorldDb(idCatalogue()) {
        // Job 1001 waits to be copied to copy 2; policy 2 has its snapshot and deferred-catalog copies on.
        execSql("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, zoneraId) VALUES "
                "(1001, 1, 2, 2, 0, 2);"
                "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (2, 1);"
                "INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (2, 1);");
    }
    // One job per entry (job, client 201, agent type 1, zonera 2), then the copy, the extra records and
    // operation record 4001. The handler's result; the answer in `out`.
    bool perform(unsigned int user, const std::vector<long long>& jobs, int copyId, int operation,
                 std::string& out, const std::string& extra = "", int client = 201) {
        // Each job adds four records, in the same order every time. The counts of job ids,
        // zoneras, clients and agent types therefore match, which the mismatch test below breaks
        // on purpose.
        std::string records = "handle 0x0000000000000001\n";
        for (long long job : jobs)
            records += "record 2180 int64 " + std::to_string(job) + "\nrecord 2018 int 2\nrecord 2009 int " +
                       std::to_string(client) + "\nrecord 2230 int 1\n";
        records += "record 4113 int " + std::to_string(copyId) + "\n" + extra + "record 4001 int " +
                   std::to_string(operation) + "\n";
        // binaryRequest builds the message for the given user. answered renders whatever the
        // handler replied as text, so the checks can search it.
        auto info = binaryRequest(user, records);
        EvArchMgr mgr;
        const bool ok = mgr.onMsgPerformOperationByJobCopy(info.get());
        out = answered(*info);
        return ok;
    }
};

// Several rows share one operation and differ only in the forced code. This shows the code-to-text
// mapping: operation 103 answers 0x23000cbc for both 195 and 203, but 0x23000d85 for 9. Operations
// 38 and 73 can also fail in a second manager, whose text carries [0] instead of the job.
TEST_F(JobOperationsByMessage, EachOperationMapsItsManagerCodeToItsTextAndItsSuccessToItsAuditOperation) {
    const struct {
        int operation;
        int copyId;
        std::string extra;      // records before 4001
        const char* manager;    // the manager operation forced to fail
        int code;               // the code it is forced to answer
        const char* text;       // the error item's text then
        const char* auditOp;    // the audit operation of the unforced run ("" none)
    } cases[] = {
        {2, 1, "", "AuxCopyPruneManager::deleteJobCopy", 92, "0x23000662", "0x54000013"},
        {2, 1, "", "AuxCopyPruneManager::deleteJobCopy", 98, "0x230006fb[1001]", "0x54000013"},
        {2, 1, "", "AuxCopyPruneManager::deleteJobCopy", 112, "0x23000788[1001]", "0x54000013"},
        {2, 1, "", "AuxCopyPruneManager::deleteJobCopy", 110, "0x230007a4[1001]", "0x54000013"},
        {2, 1, "", "AuxCopyPruneManager::deleteJobCopy", 7, "0x23000142[1001]", "0x54000013"},
        {38, 1, "", "TWManageDBForJM::getArchGrpIdForCompletedBkpJob", 100, "0x230013a5[1001]", "0x54000014"},
        {38, 1, "", "AMContentIndexingProp::pruneContentIndex", 2, "0x23000142[0]", "0x54000014"},
        {66, 1, "", "AuxCopyPruneManager::markJobBadOnCopy", 98, "0x230007fe[1001]", "0x54000121"},
        {66, 1, "", "AuxCopyPruneManager::markJobBadOnCopy", 3, "0x23000542[1001]", "0x54000121"},
        {73, 1, "", "AMContentIndexingProp::setContentIndexingFlag", 1, "0x2300044e[1001]", "0x5400001b"},
        {73, 1, "record 9219 int 1\n", "AMContentIndexingProp::setContentIndexingFlag", 1, "0x2300044d[1001]",
         "0x5400001c"},
        {73, 1, "record 9219 int 1\n", "AMContentIndexingProp::pruneContentIndex", 2, "0x23000142[0]",
         "0x5400001c"},
        {99, 1, "record 4306 int 1\n", "ArchiveCheckManager::SetArchiveCheckStatusByJob", 98,
         "0x23000185[1001]", "0x5400001a"},
        {99, 1, "", "ArchiveCheckManager::SetArchiveCheckStatusByJob", 98, "0x23000186[1001]", "0x540001ad"},
        {102, 1, "", "AuxCopyPruneManager::allowJobForCopy", 1, "0x23000454[1001]", "0x54000017"},
        {102, 1, "", "AuxCopyPruneManager::allowJobForCopy", 4, "0x23000525[1001]", "0x54000017"},
        {102, 1, "", "AuxCopyPruneManager::allowJobForCopy", 8, "0x2300083c[1001]", "0x54000017"},
        {102, 1, "", "AuxCopyPruneManager::allowJobForCopy", 9, "0x23000187[1001]", "0x54000017"},
        {103, 1, "", "AuxCopyPruneManager::pinOrUnpinJobsOnCopy", 9, "0x23000d85[1001]", "0x54000018"},
        {103, 1, "", "AuxCopyPruneManager::pinOrUnpinJobsOnCopy", 195, "0x23000cbc[1001]", "0x54000018"},
        {103, 1, "", "AuxCopyPruneManager::pinOrUnpinJobsOnCopy", 203, "0x23000cbc[1001]", "0x54000018"},
        {103, 1, "", "AuxCopyPruneManager::pinOrUnpinJobsOnCopy", 2, "0x23000188[1001]", "0x54000018"},
        {104, 1, "", "AuxCopyPruneManager::pinOrUnpinJobsOnCopy", 2, "0x23000189[1001]", "0x54000019"},
        {133, 2, "", "AuxCopyPruneManager::disallowJobForCopy", 25, "0x2300022d[1001]", "0x54000015"},
        {133, 2, "", "AuxCopyPruneManager::disallowJobForCopy", 98, "0x230007fe[1001]", "0x54000015"},
        {133, 2, "", "AuxCopyPruneManager::disallowJobForCopy", 3, "0x23000143[1001]", "0x54000015"},
        {134, 1, "", "AuxCopyPruneManager::markBackupBadByJobCopy", 25, "0x2300022d[1001]", "0x54000015"},
        {134, 1, "", "AuxCopyPruneManager::markBackupBadByJobCopy", 3, "0x23000143[1001]", "0x54000015"},
        {135, 1, "", "AuxCopyPruneManager::pruneBackupByJobCopy", 92, "0x23000662", "0x54000013"},
        {135, 1, "", "AuxCopyPruneManager::pruneBackupByJobCopy", 25, "0x2300022c[1001]", "0x54000013"},
        {135, 1, "", "AuxCopyPruneManager::pruneBackupByJobCopy", 3, "0x23000142[1001]", "0x54000013"},
        {144, 2, "", "AuxCopyPruneManager::allowJobForCopy", 1, "0x23000454[1001]", "0x54000016"},
        {147, 1, "", "AuxCopyPruneManager::markJobGoodOnCopy", 3, "0x23000543[1001]", "0x54000122"},
        {152, 1, "record 9361 int 1\n", "AMMaterializeSnapshotProp::pickJobs", 198, "0x500000e1",
         "0x540000bb"},
        {152, 1, "record 9361 int 1\n", "AMMaterializeSnapshotProp::pickJobs", 80, "0x5000005c",
         "0x540000bb"},
        {152, 1, "record 9361 int 1\n", "AMMaterializeSnapshotProp::pickJobs", 5, "0x230004ee", "0x540000bb"},
        {152, 1, "", "AMMaterializeSnapshotProp::unpickJobs", 147, "0x5000009e", ""},
        {152, 1, "", "AMMaterializeSnapshotProp::unpickJobs", 5, "0x230004ef", ""},
        {172, 1, "record 9665 int 1\n", "AMDeferredCatalogProp::pickJobs", 199, "0x500000e2", "0x540001b5"},
        {172, 1, "record 9665 int 1\n", "AMDeferredCatalogProp::pickJobs", 5, "0x2300094a", "0x540001b5"},
        {172, 1, "", "AMDeferredCatalogProp::unpickJobs", 5, "0x2300094b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.operation) + " " + c.manager + " " + std::to_string(c.code));
        // The audit count is taken before both runs. The forced run must add nothing, and the
        // unforced run must add exactly one record or none.
        const size_t audits = auditRecords().size();
        std::string out;
        // The forced code stands in for the manager's answer until clearForcedResults. Only the
        // first run of this case sees it.
        managers::forceResult(c.manager, c.code);
        EXPECT_FALSE(perform(1, {1001}, c.copyId, c.operation, out, c.extra));
        EXPECT_TRUE(hasErrorItem(out, c.text)) << out;
        EXPECT_EQ(auditRecords().size(), audits) << "a failed operation over one job is not audited";
        managers::clearForcedResults();

        // Unforced, the operation does its work and its audit operation is recorded.
        ASSERT_TRUE(perform(1, {1001}, c.copyId, c.operation, out, c.extra)) << out;
        EXPECT_NE(out.find("status reply: handle 0x0000000000000001, status 1, text \"\""), std::string::npos)
            << out;
        const std::vector<std::string> records = auditRecords();
        // An empty auditOp marks the unpick forms of 152 and 172, which are sent without their
        // extra record and write no audit. Every other success record starts with its operation,
        // user 1 and "17/2:".
        if (*c.auditOp) {
            ASSERT_EQ(records.size(), audits + 1);
            EXPECT_EQ(records.back().rfind(std::string(c.auditOp) + " 1 17/2:", 0), 0u) << records.back();
        } else {
            EXPECT_EQ(records.size(), audits);
        }
        // Back to the world the next case starts from.
        execSql("DELETE FROM JMJobDatastats; INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, "
                "status, disabled, zoneraId) VALUES (1001, 1, 2, 1, 100, 0, 0), (1003, 2, 3, 3, 100, 0, 0), "
                "(1001, 1, 2, 2, 0, 0, 2); DELETE FROM JMJobArchiveCheck; DELETE FROM archJobSnapOpPick; "
                "DELETE FROM archJobContentIndex;");
    }
}

TEST_F(JobOperationsByMessage, AJobIdAbove32BitsReachesThatJobAndTheAuditNamesItWhole) {
    // Job 1 and job 2^32 + 1 share their low 32 bits.
    execSql("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
            "(1, 1, 2, 1, 100), (4294967297, 1, 2, 1, 100)");
    std::string out;
    // Operation 103 must pin only the large id. If the id were cut to 32 bits, job 1 would be
    // pinned instead and the row check would show "1|1".
    ASSERT_TRUE(perform(1, {4294967297LL}, 1, 103, out)) << out;
    EXPECT_EQ(queryRows("SELECT jobId, pinned FROM JMJobDatastats WHERE jobId IN (1, 4294967297) ORDER BY jobId"),
              (std::vector<std::string>{"1|0", "4294967297|1"}));
    EXPECT_NE(auditRecords(false).back().find("0x55000002(4294967297)"), std::string::npos) << auditRecords().back();

    // Operation 66 then sets status 104 on the large id only, while job 1 keeps 100. The audit
    // names 4294967297 in full.
    ASSERT_TRUE(perform(1, {4294967297LL}, 1, 66, out)) << out;
    EXPECT_EQ(queryRows("SELECT jobId, status FROM JMJobDatastats WHERE jobId IN (1, 4294967297) ORDER BY jobId"),
              (std::vector<std::string>{"1|100", "4294967297|104"}));
    EXPECT_NE(auditRecords(false).back().find("0x55000003(4294967297)"), std::string::npos) << auditRecords().back();
}

TEST_F(JobOperationsByMessage, TheAuditListsTheJobsFiftyToAParameter) {
    // The recursive CTE yields i = 1..120, so jobs 5001 to 5120 are inserted on copy 1 with status
    // 104.
    execSql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) INSERT INTO "
            "JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) SELECT 5000 + i, 1, 2, 1, 104 FROM n");
    std::vector<long long> jobs;
    for (long long i = 1; i <= 120; ++i) jobs.push_back(5000 + i);
    std::string out;
    ASSERT_TRUE(perform(1, jobs, 1, 147, out)) << out;
    const std::string record = auditRecords(false).back();
    // Builds one audit parameter listing the ids from `from` to `to`, separated by ", ".
    auto chunk = [](long long from, long long to) {
        std::string text;
        for (long long j = from; j <= to; ++j) text += (text.empty() ? "" : ", ") + std::to_string(j);
        return " 0x55000003(" + text + ")";
    };
    // 120 ids split into parameters of at most 50: 5001–5050, 5051–5100 and the last 20,
    // 5101–5120. Each follows the policy and copy names.
    EXPECT_EQ(record, "0x54000122 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary)" + chunk(5001, 5050) +
                          chunk(5051, 5100) + chunk(5101, 5120));
}

TEST_F(JobOperationsByMessage, AFailureAtTheThirdOfFiveJobsTellsAndAuditsTheTwoDone) {
    execSql("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
            "(11, 1, 2, 1, 100), (12, 1, 2, 1, 100), (14, 1, 2, 1, 100), (15, 1, 2, 1, 100)");
    std::string out;
    // Job 13 has no row. Jobs 11 and 12 are done before it, 14 and 15 are never reached, and the
    // error text names the failing job first, then the jobs done. Unlike a one-job failure, this
    // one is audited, but only for 11 and 12.
    EXPECT_FALSE(perform(1, {11, 12, 13, 14, 15}, 1, 66, out));
    EXPECT_TRUE(hasErrorItem(out, "0x230007fe[13] 0x230013a2[11, 12]")) << out;
    EXPECT_EQ(queryRows("SELECT jobId, status FROM JMJobDatastats WHERE jobId BETWEEN 11 AND 15 ORDER BY jobId"),
              (std::vector<std::string>{"11|104", "12|104", "14|100", "15|100"}));
    EXPECT_EQ(auditRecords(false).back(),
              "0x54000121 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary) 0x55000003(11, 12)");
}

TEST_F(JobOperationsByMessage, AgentRightsAreTestedPerClientAndTheCopyRightBesides) {
    // The operator may manage the agents of the file server (201) only.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 3, 201, 8);"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1003, 2, 3, 4, 104)");
    const std::string before = databaseRows();
    std::string out;
    // The last argument sends client 202 in place of 201. The refusal answers status 6, with a
    // text naming the user, the agent type and the client.
    EXPECT_FALSE(perform(2, {1001}, 1, 66, out, "", 202)) << "no right on client 202";
    EXPECT_NE(out.find("status 6, text \"User [operator] may not manage agent type [1] of client [202].\""),
              std::string::npos)
        << out;
    // Client 201 passes here, so this refusal comes from the copy right alone.
    EXPECT_FALSE(perform(2, {1003}, 4, 147, out)) << "no right on copy 4 of policy 3";
    EXPECT_NE(out.find("status 6"), std::string::npos) << out;
    EXPECT_FALSE(perform(3, {1001}, 1, 66, out)) << "the guest holds no right";
    // None of the three refused requests changed a row or wrote an audit record.
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());

    ASSERT_TRUE(perform(2, {1001}, 1, 66, out)) << out;
    EXPECT_EQ(queryText("SELECT status FROM JMJobDatastats WHERE jobId = 1001 AND archGrpCopyId = 1"), "104");
}

TEST_F(JobOperationsByMessage, EachDistinctClientAndAgentPairIsAskedOnceAndTheCopyOnce) {
    // Five jobs over three distinct (client, agent type) pairs: 201/1 three times, 202/1 and 201/2 once.
    std::string records = "handle 0x0000000000000001\n";
    // The job id is the same in every entry. Only the client and agent type pairs vary.
    const std::pair<int, int> agents[] = {{201, 1}, {201, 1}, {202, 1}, {201, 1}, {201, 2}};
    for (const auto& [client, agentType] : agents)
        records += "record 2180 int64 1001\nrecord 2018 int 2\nrecord 2009 int " + std::to_string(client) +
                   "\nrecord 2230 int " + std::to_string(agentType) + "\n";
    records += "record 4113 int 1\nrecord 4001 int 66\n";
    auto info = binaryRequest(1, records);
    // The recorder exists before the call, so it captures every rights question the handler asks
    // during it.
    RightQuestions questions;
    EvArchMgr().onMsgPerformOperationByJobCopy(info.get());
    using Q = RightQuestions::Question;
    // Three questions for five jobs: 201 is asked twice because 201/1 and 201/2 are different
    // pairs, and the repeats of 201/1 are not asked again. The copy is asked once, with right 4.
    EXPECT_EQ(questions.on(secrights::kClient),
              (std::vector<Q>{{secrights::kClient, 201, secrights::kManageAgentRight},
                              {secrights::kClient, 202, secrights::kManageAgentRight},
                              {secrights::kClient, 201, secrights::kManageAgentRight}}))
        << answered(*info);
    EXPECT_EQ(questions.on(secrights::kStoragePolicyCopy), (std::vector<Q>{{secrights::kStoragePolicyCopy, 1, 4}}));
}

TEST_F(JobOperationsByMessage, MismatchedListsAndUnknownOperationsAnswerAnErrorItem) {
    std::string out;
    // This request has a job id but no zonera, client or agent type records, so the lists differ
    // in length. The error text carries the operation, as in [66].
    auto info = binaryRequest(1, "handle 0x0000000000000001\nrecord 2180 int64 1001\nrecord 4113 int 1\n"
                                 "record 4001 int 66\n");
    EvArchMgr mgr;
    EXPECT_FALSE(mgr.onMsgPerformOperationByJobCopy(info.get()));
    EXPECT_TRUE(hasErrorItem(answered(*info), "0x230013a3[66]")) << answered(*info);
    // Operation 5 is not among the handled operations. It answers its own text with the operation
    // number and logs the job it came with.
    EXPECT_FALSE(perform(1, {1001}, 1, 5, out));
    EXPECT_TRUE(hasErrorItem(out, "0x230013a4[5]")) << out;
    EXPECT_TRUE(log.contains("Invalid operation [5] received for job [1001]"));
}

}  // namespace
