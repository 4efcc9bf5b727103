/*
 * Tests the EvAlertEx record and the two send helpers. The TEST cases check defaults, setters and
 * Clear on a record alone. The TEST_F cases send through sendRefusalAlert or sendChangeAlert and
 * then query the EvAlerts table of the fixture's database, or its captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "AuditDbTest.h"
#include "core/support/ChangeAlert.h"
#include "core/support/EvAlertEx.h"
#include "db/DBtable.h"

namespace {

class EvAlertExTest : public AuditDbTest {};

TEST(EvAlertExRecord, AFreshRecordIsEmpty) {
    EvAlertEx alert;
    EXPECT_EQ(alert.getAlertId(), 0);
    EXPECT_EQ(alert.getCondition(), 0);
    EXPECT_EQ(alert.getCopyId(), 0u);
    EXPECT_EQ(alert.getWhomId(), 0);
    EXPECT_EQ(alert.getComment(), "");
    EXPECT_EQ(alert.getMsgString(), "");
}

// A null name clears the stored name while the id still changes, and neither setAlert nor
// setWhomId touches the comment.
TEST(EvAlertExRecord, NullNamesAreEmptyAndIgnoredNamesLeaveTextsAlone) {
    EvAlertEx alert;
    alert.setZoneraId(2, "Zone");
    alert.setStorPolicyId(5, "SP1");
    alert.setZoneraId(3, nullptr);
    alert.setStorPolicyId(6, nullptr);
    alert.setAlert(4001, "Alert name");
    alert.setWhomId(9, "admin");
    EXPECT_EQ(alert.getZoneraId(), 3);
    EXPECT_EQ(alert.getZoneraName(), "");
    EXPECT_EQ(alert.getStorPolicyId(), 6);
    EXPECT_EQ(alert.getStorPolicyName(), "");
    EXPECT_EQ(alert.getAlertId(), 4001);
    EXPECT_EQ(alert.getWhomId(), 9);
    EXPECT_EQ(alert.getComment(), "");
}

TEST(EvAlertExRecord, ClearReturnsToTheConstructedState) {
    EvAlertEx alert;
    startChangeAlert(alert, 7);
    alert.setZoneraId(2, "Zone");
    alert.setCopyId(11);
    alert.setComment("comment");
    alert.getMsgString() += "line\n";
    // Clear returns the same object, so it can be chained.
    EvAlertEx& same = alert.Clear();
    EXPECT_EQ(&same, &alert);
    EXPECT_EQ(alert.getAlertId(), 0);
    EXPECT_EQ(alert.getCondition(), 0);
    EXPECT_EQ(alert.getZoneraName(), "");
    EXPECT_EQ(alert.getCopyId(), 0u);
    EXPECT_EQ(alert.getComment(), "");
    EXPECT_EQ(alert.getMsgString(), "");
}

// The row has alertId 4001 and condition 12 though the test sets neither, and whomId is the 42
// given to startChangeAlert. The apostrophe in the text checks that a quote reaches the stored
// comment unchanged.
TEST_F(EvAlertExTest, ARefusedChangeSendsExactlyOneAlertWithConditionTwelveAndItsComment) {
    EvAlertEx alert;
    startChangeAlert(alert, 42);
    alert.setZoneraId(2, nullptr);
    alert.setStorPolicyId(5, nullptr);
    alert.setCopyId(9);
    const std::string refusal =
        "Operation [Update Copy] for Storage Policy [O'Brien SP] denied.\n\nNo right\n";
    ASSERT_EQ(sendRefusalAlert(alert, refusal), 0);

    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
    EXPECT_EQ(queryText("SELECT alertClass FROM EvAlerts"), "EvAlertEx");
    EXPECT_EQ(queryInt("SELECT alertId FROM EvAlerts"), 4001);
    EXPECT_EQ(queryInt("SELECT condition FROM EvAlerts"), 12);
    EXPECT_EQ(queryText("SELECT comment FROM EvAlerts"), refusal);
    EXPECT_EQ(queryInt("SELECT whomId FROM EvAlerts"), 42);
    EXPECT_EQ(queryInt("SELECT zoneraId FROM EvAlerts"), 2);
    EXPECT_EQ(queryInt("SELECT storPolicyId FROM EvAlerts"), 5);
    EXPECT_EQ(queryInt("SELECT copyId FROM EvAlerts"), 9);
    // A null name is sent as an empty name, not as a missing one.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts WHERE zoneraName = '' AND storPolicyName = ''"), 1);
}

// With no lines, nothing is sent and sent is set false. With lines, the row has condition 7, and
// both comment and msgString hold the lines joined in order.
TEST_F(EvAlertExTest, ASuccessfulChangeSendsItsLinesOnlyWhenThereAreSome) {
    EvAlertEx quiet;
    startChangeAlert(quiet, 42);
    bool sent = true;
    ASSERT_EQ(sendChangeAlert(quiet, &sent), 0);
    EXPECT_FALSE(sent);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 0);

    EvAlertEx alert;
    startChangeAlert(alert, 42);
    alert.setStorPolicyId(5, "SP1");
    alert.getMsgString() += "Marked 2 volume full for storage policy copy [Primary].\n";
    alert.getMsgString() += "Changed retention.\n";
    ASSERT_EQ(sendChangeAlert(alert, &sent), 0);
    EXPECT_TRUE(sent);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
    EXPECT_EQ(queryInt("SELECT condition FROM EvAlerts"), 7);
    EXPECT_EQ(queryText("SELECT comment FROM EvAlerts"),
              "Marked 2 volume full for storage policy copy [Primary].\nChanged retention.\n");
    EXPECT_EQ(queryText("SELECT msgString FROM EvAlerts"), queryText("SELECT comment FROM EvAlerts"));
    EXPECT_EQ(queryText("SELECT storPolicyName FROM EvAlerts"), "SP1");
}

TEST_F(EvAlertExTest, AFailedSendIsReportedAndLogged) {
    // Dropping the table makes the insert fail, which must give a non-zero return and a log line
    // naming alert 4001 and condition 12.
    execSql("DROP TABLE EvAlerts");
    EvAlertEx alert;
    startChangeAlert(alert, 1);
    EXPECT_NE(sendRefusalAlert(alert, "denied"), 0);
    EXPECT_TRUE(log.contains("Failed to send alert [4001] condition [12]"));
}

// The send is not handed the transaction, yet its row disappears on rollback, so the insert runs
// inside the transaction already open.
TEST_F(EvAlertExTest, AnAlertSentInsideATransactionThatRollsBackGoesWithIt) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EvAlertEx alert;
    ASSERT_EQ(sendRefusalAlert(alert, "denied"), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
    tran.rollbackTran();
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 0);
}

}  // namespace
