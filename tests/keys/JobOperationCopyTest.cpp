// Deleting, pinning and unpinning jobs of copies by XML request: the right on every copy named, whole
// 64-bit job ids, the audit of every deletion that removed jobs, and a pin that is done for every job or
// for none.
#include <gtest/gtest.h>

#include <string>

#include "DatabaseReaders.h"
#include "ExampleWorldDb.h"
#include "RightQuestions.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/JobOperationCopyResp.h"

namespace {

// A job id and the copy it is named on in a request.
struct Job {
    long long id;
    int copyId;
};

// Builds a request of the user with an operation code and pin time. Each job becomes a <jobs>
// element with zonera 0 and its copy. The tests use operation 2 to delete and 103 to pin.
std::string jobRequest(int user, int operation, const std::vector<Job>& jobs, long long pinUntil = 0) {
    std::string xml = "<JobOperationCopyReq operation=\"" + std::to_string(operation) + "\" pinUntil=\"" +
                      std::to_string(pinUntil) + "\"><header><user userId=\"" + std::to_string(user) +
                      "\"/></header><zonera zoneraId=\"0\"/>";
    for (const Job& job : jobs)
        xml += "<jobs jobId=\"" + std::to_string(job.id) + "\" zoneraId=\"0\"><copy copyId=\"" +
               std::to_string(job.copyId) + "\"/></jobs>";
    return xml + "</JobOperationCopyReq>";
}

class JobOperationsByXml : public ExampleWorldDb {
  protected:
    // The handler's result; the response's error code and text in `code` and `text`.
    bool send(const std::string& request, long long& code, std::string& text) {
        std::string xml = request;
        // A fresh manager handles the request, and its answer replaces the request in `xml`.
        const bool ok = EvArchMgrXML(0, nullptr).onMsgJobOperationCopy(xml);
        App::JobOperationCopyResp response;
        std::string why;
        // The answer must parse as a job operation response. The parser's reason and the answer
        // are shown otherwise.
        EXPECT_EQ(response.unserialize(xml, &why), 0) << why << xml;
        code = response.response.get().errorCode.get();
        text = response.response.get().errorMessage.get();
        return ok;
    }
};

TEST_F(JobOperationsByXml, APinReachesTheJobAbove32BitsAndTheAuditNamesEachCopy) {
    // Job 1 and job 2^32 + 1 share their low 32 bits; the second is on both copies of policy 2.
    execSql("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
            "(1, 1, 2, 1, 100), (4294967297, 1, 2, 1, 100), (4294967297, 1, 2, 2, 100)");
    long long code = -1;
    std::string text;
    // Names job 2^32 + 1 on copies 1 and 2 and job 1001 on copy 1. Job 1 must stay unpinned, which
    // shows the id is not cut to its low 32 bits.
    ASSERT_TRUE(send(jobRequest(1, 103, {{4294967297LL, 1}, {4294967297LL, 2}, {1001, 1}}), code, text)) << text;
    EXPECT_EQ(code, 0);
    // Rows are jobId|archGrpCopyId|pinned, and only the three named pairs are pinned.
    EXPECT_EQ(queryRows("SELECT jobId, archGrpCopyId, pinned FROM JMJobDatastats WHERE pinned <> 0 OR jobId = 1 "
                        "ORDER BY jobId, archGrpCopyId"),
              (std::vector<std::string>{"1|1|0", "1001|1|1", "4294967297|1|1", "4294967297|2|1"}));
    // One audit record names each copy in turn with the jobs pinned on it.
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x54000018 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary) "
                                       "0x5500048d() 0x5500069d(4294967297, 1001) 0x5500001b(Offsite) 0x5500048d() "
                                       "0x5500069d(4294967297)"});
}

TEST_F(JobOperationsByXml, APinThatMissesAJobPinsNothingAndSaysSo) {
    long long code = 0;
    std::string text;
    // The handler returns true yet answers code 9. Job 1001, which is on copy 1, is not pinned
    // either, and nothing is audited.
    EXPECT_TRUE(send(jobRequest(1, 103, {{1001, 1}, {1002, 1}}), code, text));
    EXPECT_EQ(code, 9) << "job 1002 is not on copy 1";
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE pinned <> 0"), 0);
    EXPECT_TRUE(auditRecords().empty());
}

TEST_F(JobOperationsByXml, TheRightIsTestedOnEveryCopyNotOnlyTheFirstOfItsPolicy) {
    // The operator loses the right on copy 2, keeps it on copy 1 of the same policy.
    execSql("DELETE FROM secEntityRight WHERE userId = 2 AND entityType = 18 AND entityId = 2;"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1001, 1, 2, 2, 100)");
    const std::string before = databaseRows();
    long long code = 0;
    std::string text;
    // The operator deletes on copy 1, where the right is kept, and on copy 2, where it is not. The
    // whole request is refused with code 5, the database is unchanged, and one alert is raised.
    EXPECT_FALSE(send(jobRequest(2, 2, {{1001, 1}, {1001, 2}}), code, text));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    ASSERT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1) << "the refusal's alert";

    // The same deletion on copy 1 alone succeeds and removes the row.
    ASSERT_TRUE(send(jobRequest(2, 2, {{1001, 1}}), code, text)) << text;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE jobId = 1001 AND archGrpCopyId = 1"), 0);
}

TEST_F(JobOperationsByXml, TheRightIsAskedOncePerDistinctCopyHoweverManyJobsNameIt) {
    execSql("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES "
            "(1001, 1, 2, 2, 100), (1002, 1, 2, 1, 100), (1002, 1, 2, 2, 100)");
    long long code = -1;
    std::string text;
    // Collects the right checks asked while it lives, so it is made before the request is sent.
    RightQuestions questions;
    // Five jobs name copies 1, 2, 1, 2 and 1, including a repeat of 1001 on copy 1.
    ASSERT_TRUE(send(jobRequest(2, 103, {{1001, 1}, {1001, 2}, {1002, 1}, {1002, 2}, {1001, 1}}), code, text))
        << text;
    EXPECT_EQ(code, 0) << text;
    // Only two questions are asked, one for each distinct copy.
    EXPECT_EQ(questions.on(secrights::kStoragePolicyCopy),
              (std::vector<RightQuestions::Question>{{secrights::kStoragePolicyCopy, 1, 4},
                                                     {secrights::kStoragePolicyCopy, 2, 4}}));
    // All four distinct job and copy pairs are pinned, and the repeated pair does no harm.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE jobId IN (1001, 1002) AND pinned <> 0"), 4);
}

TEST_F(JobOperationsByXml, EveryDeletionThatRemovedJobsIsAuditedAlsoWithoutSkippedJobs) {
    long long code = -1;
    std::string text;
    ASSERT_TRUE(send(jobRequest(1, 2, {{1001, 1}}), code, text)) << text;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x54000013 1 17/2: 0x550005c6(1001|Daily backups|Primary)"});

    // A pinned job is skipped (bit 0x2); the jobs removed beside it are still audited.
    execSql("INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, pinned) VALUES "
            "(21, 1, 2, 1, 100, 1), (22, 1, 2, 1, 100, 0)");
    // Job 21 is pinned, so it is skipped and the answer is code 2. Only job 22 is removed and
    // audited.
    ASSERT_TRUE(send(jobRequest(1, 2, {{21, 1}, {22, 1}}), code, text)) << text;
    EXPECT_EQ(code, 2);
    EXPECT_EQ(auditRecords(false).back(), "0x54000013 1 17/2: 0x550005c6(22|Daily backups|Primary)");
    EXPECT_EQ(queryRows("SELECT jobId FROM JMJobDatastats WHERE jobId IN (21, 22)"), std::vector<std::string>{"21"});
}

TEST_F(JobOperationsByXml, AJobOnACopyThatDoesNotExistIsRefusedBeforeAnyChange) {
    const std::string before = databaseRows();
    long long code = 0;
    std::string text;
    // Copy 99 does not exist. The request is refused with the database unchanged, even for job
    // 1001 on copy 1, which is valid.
    EXPECT_FALSE(send(jobRequest(1, 2, {{1001, 1}, {1001, 99}}), code, text));
    EXPECT_NE(code, 0);
    EXPECT_EQ(databaseRows(), before);
}

}  // namespace
