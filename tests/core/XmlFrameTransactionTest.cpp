/*
 * Tests the transaction frame of EvArchMgrXML. startTransaction uses the handler's own m_ownTran
 * when no transaction is given, and also when the given one is not yet started; a given
 * transaction that is already started is kept as external. finishTransaction commits or rolls back
 * according to the error state, then clears m_tran. commitTransaction and rollbackTransaction end
 * the work early but skip, with a log line, when the transaction is external or none is in use.
 * dumpResponse also ends the frame's own transaction, which lets a handler run several rounds on
 * one object.
 */
#include <gtest/gtest.h>

#include "FrameFixture.h"
#include "core/EvArchMgrXML.h"
#include "db/DbConnection.h"

namespace {

// The error code, text and type set before finishing, and whether the inserted policy must end up
// committed.
struct RuleCase {
    const char* name;
    long long code;
    const char* text;
    uint32_t type;
    bool commits;
};

class RollbackRule : public FrameTest, public ::testing::WithParamInterface<RuleCase> {};

}  // namespace

// Each case inserts one policy and sets an error state, then checks that finishing both decided
// correctly and logged exactly one matching line.
TEST_P(RollbackRule, FinishCommitsOrRollsBackTheHandlersWork) {
    const RuleCase& c = GetParam();
    EvArchMgrXML x(0, nullptr);
    ASSERT_TRUE(x.startTransaction());
    EXPECT_EQ(x.m_tran, &x.m_ownTran) << "no transaction given: the own one is used";
    insertPolicy("P");
    x.m_errorCode = c.code;
    x.m_errorText = c.text;
    x.m_errorType = c.type;
    // In the table, a nonzero code always rolls back. Text with type 0 or 1 rolls back, text with
    // type 3 commits, and type 1 with no text or code commits.
    EXPECT_EQ(x.finishTransaction(), 0);

    EXPECT_EQ(x.m_tran, nullptr);
    EXPECT_EQ(committedPolicies("P"), c.commits ? 1 : 0);
    EXPECT_EQ(policies("P"), c.commits ? 1 : 0);
    EXPECT_EQ(log.count(c.commits ? "Commiting transaction" : "Rolling back transaction"), 1u);
    EXPECT_EQ(log.count(c.commits ? "Rolling back transaction" : "Commiting transaction"), 0u);
    EXPECT_EQ(x.m_errorType, c.type) << "finishing changes no error state";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frame, RollbackRule,
    ::testing::Values(
        RuleCase{"NoError", 0, "", 0, true},
        RuleCase{"WarningTextTypeThree", 0, "only a warning", 3, true},
        RuleCase{"ErrorTextTypeZero", 0, "went wrong", 0, false},
        RuleCase{"ErrorTextTypeOne", 0, "went wrong", 1, false},
        RuleCase{"ErrorCodeTypeThree", 0x2300021f, "", 3, false},
        RuleCase{"ErrorCodeTypeZero", 0x2300021f, "", 0, false},
        RuleCase{"TypeOneAloneCommits", 0, "", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

using XmlFrame = FrameTest;

TEST_F(XmlFrame, HostStartedTransactionIsNeitherCommittedNorRolledBack) {
    DBtran host;
    ASSERT_EQ(host.startTran(), 0);
    {
        // The host's transaction is already started, so the frame marks it external and must
        // neither commit nor roll it back.
        EvArchMgrXML x(0, &host);
        EXPECT_TRUE(x.m_isExternalTran);
        ASSERT_TRUE(x.startTransaction());
        EXPECT_EQ(x.m_tran, &host);
        insertPolicy("Hosted");
        x.m_errorCode = 0x2300021f;
        // Both explicit ends return 0 without acting, and each logs its skip line once.
        EXPECT_EQ(x.rollbackTransaction(), 0);
        EXPECT_EQ(x.commitTransaction(), 0);
        // Even with an error code set, finishing leaves the host's transaction open. The inserted
        // row stays visible but uncommitted until the host commits at the end.
        x.finishTransaction();
        EXPECT_EQ(x.m_tran, nullptr);
    }
    EXPECT_TRUE(host.isStarted()) << "the frame left the host's transaction open";
    EXPECT_EQ(policies("Hosted"), 1);
    EXPECT_EQ(committedPolicies("Hosted"), 0);
    EXPECT_EQ(log.count("Transaction is external, rolling back transaction is skipped."), 1u);
    EXPECT_EQ(log.count("Transaction is external, comitting transaction is skipped."), 1u);
    EXPECT_FALSE(log.contains("Commiting transaction"));
    ASSERT_EQ(host.commitTran(), 0);
    EXPECT_EQ(committedPolicies("Hosted"), 1) << "the host decides";
}

TEST_F(XmlFrame, GivenTransactionNotYetStartedIsTreatedAsTheHandlersOwn) {
    DBtran given;
    // A transaction that is given but not yet started is treated as the handler's own. It is
    // started by the frame, and because of the error text it is ended by rolling it back.
    EvArchMgrXML x(0, &given);
    EXPECT_FALSE(x.m_isExternalTran);
    ASSERT_TRUE(x.startTransaction());
    EXPECT_TRUE(given.isStarted());
    insertPolicy("Given");
    x.m_errorText = "failed";
    x.finishTransaction();
    EXPECT_FALSE(given.isStarted());
    EXPECT_EQ(policies("Given"), 0);
}

TEST_F(XmlFrame, CommitThenFinishCommitsOnceAndReportsNoError) {
    EvArchMgrXML x(0, nullptr);
    ASSERT_TRUE(x.startTransaction());
    insertPolicy("Early");
    // The explicit commit logs its own line and keeps m_tran set. The row inserted afterwards is
    // committed by finishTransaction, so each log line appears once.
    EXPECT_EQ(x.commitTransaction(), 0);
    EXPECT_EQ(x.m_tran, &x.m_ownTran) << "an explicit commit keeps the transaction in use";
    EXPECT_EQ(committedPolicies("Early"), 1) << "committed before the response is written";
    insertPolicy("AfterCommit");  // an after-commit step
    x.finishTransaction();
    EXPECT_EQ(x.m_errorCode, 0);
    EXPECT_TRUE(x.m_errorText.empty());
    EXPECT_EQ(committedPolicies("Early"), 1);
    EXPECT_EQ(committedPolicies("AfterCommit"), 1);
    EXPECT_EQ(log.count("Committing transaction"), 1u);
    EXPECT_EQ(log.count("Commiting transaction"), 1u);
}

TEST_F(XmlFrame, ExplicitRollbackThenAnErrorLeavesNothing) {
    EvArchMgrXML x(0, nullptr);
    ASSERT_TRUE(x.startTransaction());
    insertPolicy("Undone");
    // After an explicit rollback, the following error finish has nothing left to undo, and the row
    // stays gone.
    EXPECT_EQ(x.rollbackTransaction(), 0);
    x.m_errorCode = 0x23000150;
    x.finishTransaction();
    EXPECT_EQ(policies("Undone"), 0);
}

TEST_F(XmlFrame, ExplicitEndsWithNoTransactionInUseAreSkipped) {
    EvArchMgrXML x(0, nullptr);
    // With no transaction started, both explicit ends are skipped with the same text used for
    // external transactions, logged at level 7.
    EXPECT_EQ(x.commitTransaction(), 0);
    EXPECT_EQ(x.rollbackTransaction(), 0);
    EXPECT_TRUE(log.contains("Transaction is external, comitting transaction is skipped."));
    EXPECT_TRUE(log.contains("Transaction is external, rolling back transaction is skipped."));
    for (const auto& r : log.records())
        if (r.text.find("skipped") != std::string::npos) {
            EXPECT_EQ(r.level, 7) << r.line;
        }
}

TEST_F(XmlFrame, FailedStartSetsTheTransactionErrorInTheRequestsLocale) {
    std::string error;
    // Opening a database in a folder that does not exist is expected to fail, which makes the
    // following start fail as well.
    ASSERT_NE(archdb::openDatabase("/nonexistent-folder/archmgr.db", {}, &error), 0);
    EvArchMgrXML x(0, nullptr);
    x.m_localeId = 9;
    x.m_errorType = 3;
    // A failed start sets code 0x230000b7 with the locale-9 catalogue text and logs an error under
    // the method's tag, but keeps m_errorType. A later finish still clears m_tran.
    EXPECT_FALSE(x.startTransaction());
    EXPECT_EQ(x.m_errorCode, 0x230000b7);
    EXPECT_EQ(x.m_errorText.rfind("Transaktion nicht gestartet [", 0), 0u) << x.m_errorText;
    EXPECT_EQ(x.m_errorType, 3u) << "the error type is left alone";
    bool logged = false;
    for (const auto& r : log.records())
        if (r.severity == EvLogSeverity::Error && r.tag == "EvArchMgrXML::startTransaction")
            logged = r.text.rfind("Failed to start a database transaction. Error [", 0) == 0;
    EXPECT_TRUE(logged);
    x.finishTransaction();
    EXPECT_EQ(x.m_tran, nullptr);
}

// Rounds of a handler that starts the frame's transaction again after a writer, as workers with steps
// after the response do; each round's work is one policy row, refused or not.
class FrameRounds : public FrameTest {
  protected:
    struct Round {
        const char* policy;
        bool refused;
    };

    // Each round starts the frame, inserts its policy and sets a refusal code or 0. It then calls
    // dumpResponse, which must end the own transaction and clear m_tran before the next round
    // starts again.
    static void runRounds(EvArchMgrXML& x, std::initializer_list<Round> rounds) {
        for (const Round& r : rounds) {
            SCOPED_TRACE(r.policy);
            ASSERT_TRUE(x.startTransaction());
            insertPolicy(r.policy);
            x.m_errorCode = r.refused ? 0x2300021f : 0;
            std::string xml;
            x.dumpResponse(xml, nullptr);
            EXPECT_FALSE(x.m_ownTran.isStarted()) << "the frame left its own transaction open";
            EXPECT_EQ(x.m_tran, nullptr);
        }
    }
};

TEST_F(FrameRounds, HostStartedTransactionIsLeftToTheHost) {
    DBtran host;
    ASSERT_EQ(host.startTran(), 0);
    {
        EvArchMgrXML x(0, &host);
        // First and Kept stay visible only inside the host's open transaction, Refused is undone,
        // and nothing is committed. When the host rolls back at the end, every row goes.
        runRounds(x, {{"First", false}, {"Kept", false}, {"Refused", true}});
        EXPECT_TRUE(host.isStarted());
        EXPECT_EQ(policies("First"), 1);
        EXPECT_EQ(policies("Kept"), 1)
            << "the own transaction of a later round was committed into the host's";
        EXPECT_EQ(policies("Refused"), 0);
        EXPECT_EQ(committedPolicies("First") + committedPolicies("Kept"), 0)
            << "the host's work was committed";
    }
    ASSERT_EQ(host.rollbackTran(), 0);
    EXPECT_EQ(policies("First") + policies("Kept"), 0) << "the host decides";
}

TEST_F(FrameRounds, OwnTransactionIsEndedInEveryRound) {
    // The same rounds run with no transaction and with a given one that is never started. Rounds
    // One and Three commit and Two does not, and the given transaction is left not started.
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "a transaction given, not started" : "no transaction given");
        DBtran notStarted;
        EvArchMgrXML x(0, given ? &notStarted : nullptr);
        runRounds(x, {{"One", false}, {"Two", true}, {"Three", false}});
        EXPECT_FALSE(notStarted.isStarted());
        EXPECT_EQ(committedPolicies("One"), 1);
        EXPECT_EQ(committedPolicies("Two"), 0);
        EXPECT_EQ(committedPolicies("Three"), 1);
        // The tables are cleared between passes because both passes reuse the same policy names.
        execSql("DELETE FROM archGroup");
    }
}
