// The procedures that each answer one question in one row: a job's content-indexing state, moving
// entity extraction to another cloud, archiver retention of a copy, and a moving subclient's log policy.
#include "Db/Proc/ArchIsArchiverRetentionApplicable.h"
#include "Db/Proc/ArchUpdateSPEEAssoc.h"
#include "Db/Proc/GetLogArchGroup.h"
#include "Db/Proc/archJobContentIndexingInfo.h"
#include "ProcCall.h"

class SmallAnswers : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite");
        addCopy(13, 1, "Vault");
        addPolicy(2, "Weekly", 0, 21);
        addPolicy(5, "Logs", 0, 51);
        execSql("UPDATE archGroup SET logSP = 5 WHERE id = 2");
        execSql("INSERT INTO archAgingRule (copyId, archiverRetDays) VALUES (11, 30), (12, 0)");
    }
};

TEST_F(SmallAnswers, JobContentIndexingState) {
    execSql(
        "INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, contentIndexFlag, contentIndexTime, "
        "cloudId) VALUES (1001, 2, 1, 32, 1700000000, 4), (1001, 3, 1, 16, 0, 0)");
    auto answer = call<ArchJobContentIndexingInfo>(1001, 2);
    ASSERT_EQ(answer.rows.size(), 1u) << answer.error;
    EXPECT_EQ(answer.rows[0].o_contentIndexFlag, 32);
    EXPECT_EQ(answer.rows[0].o_contentIndexTime, 1700000000);
    EXPECT_EQ(answer.rows[0].o_cloudId, 4);
    EXPECT_EQ(call<ArchJobContentIndexingInfo>(1001, 3).rows.at(0).o_contentIndexFlag, 16);
    // A job the policy does not index has no row: its caller fails the operation.
    auto none = call<ArchJobContentIndexingInfo>(1002, 2);
    EXPECT_EQ(none.rc, 100);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(SmallAnswers, EntityExtractionMovesOnlyWhereTheUserHasRights) {
    execSql(
        "INSERT INTO ArchSPEEAssoc (archGroupId, cloudId, entityId) VALUES (1, 10, 7), (2, 10, 8), (1, 11, "
        "9)");
    grantRight(2, 17, 1);
    makeAdministrator(1);
    const std::string clouds =
        "SELECT group_concat(archGroupId || ':' || cloudId, ' ') FROM "
        "(SELECT * FROM ArchSPEEAssoc ORDER BY entityId)";
    EXPECT_EQ(call<ArchUpdateSPEEAssoc>(3, 10, 20).rows.at(0).o_lastError, 0);  // no rights: nothing moves
    EXPECT_EQ(queryText(clouds), "1:10 2:10 1:11");
    EXPECT_EQ(call<ArchUpdateSPEEAssoc>(2, 10, 20).rows.at(0).o_lastError, 0);
    EXPECT_EQ(queryText(clouds), "1:20 2:10 1:11");
    EXPECT_EQ(call<ArchUpdateSPEEAssoc>(1, 10, 20).rows.at(0).o_lastError, 0);
    EXPECT_EQ(queryText(clouds), "1:20 2:20 1:11");
    EXPECT_EQ(call<ArchUpdateSPEEAssoc>(1, 20, 0).rows.at(0).o_lastError, 1);
    EXPECT_EQ(queryText(clouds), "1:20 2:20 1:11");
}

TEST_F(SmallAnswers, ArchiverRetentionOfACopy) {
    EXPECT_EQ(call<ArchIsArchiverRetentionApplicable>(11).rows.at(0).flag, 1);
    EXPECT_EQ(call<ArchIsArchiverRetentionApplicable>(12).rows.at(0).flag, 0);
    EXPECT_EQ(call<ArchIsArchiverRetentionApplicable>(13).rows.at(0).flag, 0);  // no rule
    auto missing = call<ArchIsArchiverRetentionApplicable>(99);
    EXPECT_EQ(missing.rc, 100);  // a failure for the copy-properties query
    EXPECT_TRUE(missing.rows.empty());
}

TEST_F(SmallAnswers, LogPolicyOfAMovingSubclientAlwaysComesAsARow) {
    struct Case {
        int currentData, newData, currentLog;
        int logPolicy;
    } cases[] = {
        {1, 2, 0, 5},  // no log policy of its own: the new policy's
        {1, 2, 1, 5},  // logs went with the data: they follow it
        {1, 2, 6, 6},  // a log policy chosen apart stays
        {2, 1, 2, 0},  // the new policy names none
        {2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto answer = call<GetLogArchGroup>(c.currentData, c.newData, c.currentLog);
        ASSERT_EQ(answer.rc, 100) << answer.error;
        ASSERT_EQ(answer.rows.size(), 1u);
        EXPECT_EQ(answer.rows[0].o_logArchGroupId, c.logPolicy)
            << c.currentData << " to " << c.newData << " with log " << c.currentLog;
    }
    // A data policy that does not exist is an error the caller cannot take for "no log policy".
    auto missing = call<GetLogArchGroup>(1, 99, 5);
    EXPECT_NE(missing.rc, 0);
    EXPECT_NE(missing.rc, 100);
    EXPECT_NE(missing.error.find("[99]"), std::string::npos) << missing.error;
}
