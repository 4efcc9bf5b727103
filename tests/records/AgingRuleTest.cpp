// The retention rule managers on the retention tables.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "TestDb.h"
#include "db/DBtable.h"
#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "managers/ForcedResults.h"

namespace {

// Copy id shared by the tests; several also use copyId + 1 as a second copy to show that writes
// stay confined to one copy.
constexpr unsigned long long copyId = 17;

// Reads one copy's stored rule as a single comma-joined text in a fixed column order. A whole row
// can then be checked against one string such as "30,-1,36,6,15,11,-1,4,1380".
std::string ruleRow(unsigned long long copy) {
    return queryText(
        "SELECT retentionDays || ',' || fullCycles || ',' || flags || ',' || weekStart || ',' || monthStart "
        "|| ',' "
        "|| yearStart || ',' || archiverRetDays || ',' || retentionJobs || ',' || minutesSinceDayStarts "
        "FROM archAgingRule WHERE copyId = " +
        std::to_string(copy));
}

// Gives every field a distinct value, with -1 in two of them, so a round trip that swaps or drops
// a column shows up. The flags value 0x24 appears as 36 in the stored row.
void fillRule(AMAgingRule& rule) {
    rule.setDays(30);
    rule.setCycles(-1);
    rule.setFlags(0x24);
    rule.setWeekStart(6);
    rule.setMonthStart(15);
    rule.setYearStart(11);
    rule.setArchiverRetDays(-1);
    rule.setJobs(4);
    rule.setMinutesSinceDayStarts(1380);
}

// Fixture over the test database; TearDown clears forced results so a result forced in one test
// never changes the outcome of the next.
class AgingRule : public DbTest {
  protected:
    void TearDown() override { managers::clearForcedResults(); }
};

}  // namespace

// A second, fresh manager on the same copy id is used for the lookup, so every value it returns
// has to come from the table rather than from the object that created the row.
TEST_F(AgingRule, CreatedRuleIsStoredAndLookedUpWithEveryValue) {
    AMAgingRule created(copyId, nullptr);
    fillRule(created);
    ASSERT_EQ(created.createAgingRule(), AM_RULE_OK) << created.getErrorText();
    EXPECT_EQ(ruleRow(copyId), "30,-1,36,6,15,11,-1,4,1380");

    AMAgingRule read(copyId, nullptr);
    ASSERT_EQ(read.lookupAgingRule(), AM_RULE_OK);
    EXPECT_EQ(read.getCopyId(), 17);
    EXPECT_EQ(read.getDays(), 30);
    EXPECT_EQ(read.getCycles(), -1);
    EXPECT_EQ(read.getFlags(), 0x24);
    EXPECT_EQ(read.getWeekStart(), 6);
    EXPECT_EQ(read.getMonthStart(), 15);
    EXPECT_EQ(read.getYearStart(), 11);
    EXPECT_EQ(read.getArchiverRetDays(), -1);
    EXPECT_EQ(read.getJobs(), 4);
    EXPECT_EQ(read.getMinutesSinceDayStarts(), 1380);
    // Loading values by lookup does not count as a change, which is what lets an untouched
    // looked-up rule skip writing on update.
    EXPECT_TRUE(read.isUnchanged());
}

// For a copy with no row, lookup reports not found. Update with no setter called returns OK
// because there is nothing to write. After one setter, update reports not found and inserts no
// row.
TEST_F(AgingRule, CopyWithoutRuleIsNotFound) {
    AMAgingRule rule(copyId, nullptr);
    EXPECT_EQ(rule.lookupAgingRule(), AM_RULE_NOT_FOUND);
    EXPECT_EQ(rule.updateAgingRule(), AM_RULE_OK);  // nothing set: nothing to write
    rule.setDays(3);
    EXPECT_EQ(rule.updateAgingRule(), AM_RULE_NOT_FOUND);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archAgingRule"), 0);
}

// A second create on a copy that already has a rule returns AM_RULE_EXISTS with error text, and
// the stored row keeps every value of the first create.
TEST_F(AgingRule, SecondCreateFailsAndKeepsTheFirstRule) {
    AMAgingRule first(copyId, nullptr);
    fillRule(first);
    ASSERT_EQ(first.createAgingRule(), AM_RULE_OK);
    AMAgingRule second(copyId, nullptr);
    second.setDays(1);
    EXPECT_EQ(second.createAgingRule(), AM_RULE_EXISTS);
    EXPECT_FALSE(second.getErrorText().empty());
    EXPECT_EQ(ruleRow(copyId), "30,-1,36,6,15,11,-1,4,1380");
}

// Both copies start with the same rule. The update changes only days and jobs, and only in
// copyId's row; the other copy's row is compared to show it kept every value.
TEST_F(AgingRule, UpdateWritesTheChangedRuleOfThatCopyOnly) {
    for (unsigned long long copy : {copyId, copyId + 1}) {
        AMAgingRule rule(copy, nullptr);
        fillRule(rule);
        ASSERT_EQ(rule.createAgingRule(), AM_RULE_OK);
    }
    AMAgingRule rule(copyId, nullptr);
    ASSERT_EQ(rule.lookupAgingRule(), AM_RULE_OK);
    rule.setDays(90);
    rule.setJobs(-1);
    ASSERT_EQ(rule.updateAgingRule(), AM_RULE_OK) << rule.getErrorText();
    EXPECT_EQ(ruleRow(copyId), "90,-1,36,6,15,11,-1,-1,1380");
    EXPECT_EQ(ruleRow(copyId + 1), "30,-1,36,6,15,11,-1,4,1380");
}

// The direct SQL change made after lookup survives because updating an unchanged manager writes
// nothing back. Had it written its loaded values, retentionDays would be 30 again.
TEST_F(AgingRule, UnchangedRuleIsNotWrittenBack) {
    AMAgingRule created(copyId, nullptr);
    fillRule(created);
    ASSERT_EQ(created.createAgingRule(), AM_RULE_OK);
    AMAgingRule rule(copyId, nullptr);
    ASSERT_EQ(rule.lookupAgingRule(), AM_RULE_OK);
    execSql("UPDATE archAgingRule SET retentionDays = 45 WHERE copyId = 17");
    ASSERT_EQ(rule.updateAgingRule(), AM_RULE_OK);
    EXPECT_EQ(queryInt("SELECT retentionDays FROM archAgingRule WHERE copyId = 17"), 45);
}

// A manager given a transaction works inside it. A second manager on the same transaction already
// sees the new rule, and rollback removes it. The inner block ends both managers before the
// rollback.
TEST_F(AgingRule, RuleCreatedInsideARolledBackTransactionIsGone) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    {
        AMAgingRule rule(copyId, &tran);
        fillRule(rule);
        ASSERT_EQ(rule.createAgingRule(), AM_RULE_OK);
        AMAgingRule seen(copyId, &tran);
        EXPECT_EQ(seen.lookupAgingRule(), AM_RULE_OK);
    }
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archAgingRule"), 0);
}

// A result forced under the name "AMAgingRule::createAgingRule" makes create return 9 and insert
// nothing. Once cleared, the same object creates normally and returns AM_RULE_OK.
TEST_F(AgingRule, ForcedResultReplacesTheOperationUntilCleared) {
    managers::forceResult("AMAgingRule::createAgingRule", 9);
    AMAgingRule rule(copyId, nullptr);
    fillRule(rule);
    EXPECT_EQ(rule.createAgingRule(), 9);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archAgingRule"), 0);
    managers::clearForcedResults();
    EXPECT_EQ(rule.createAgingRule(), AM_RULE_OK);
}

// One parameterised case: a display name plus the matching setter and getter member pointers, both
// on long long.
struct SetterCase {
    const char* name;
    void (AMAgingRule::*set)(long long);
    long long (AMAgingRule::*get)() const;
};

class AgingRuleSetter : public ::testing::TestWithParam<SetterCase> {};

// Setting the very value the getter already reports still clears isUnchanged, so the changed state
// follows setter calls, not value differences. No setter touches the copy id.
TEST_P(AgingRuleSetter, StoresTheValueAndMarksTheRuleChangedEvenWhenEqual) {
    AMAgingRule rule(copyId, nullptr);
    ASSERT_TRUE(rule.isUnchanged());
    long long before = (rule.*GetParam().get)();
    (rule.*GetParam().set)(before);
    EXPECT_FALSE(rule.isUnchanged());
    (rule.*GetParam().set)(-7);
    EXPECT_EQ((rule.*GetParam().get)(), -7);
    EXPECT_EQ(rule.getCopyId(), 17);
}

// Each instance is named after its case's name field, so a failure names the field under test.
INSTANTIATE_TEST_SUITE_P(
    Setters, AgingRuleSetter,
    ::testing::Values(SetterCase{"Cycles", &AMAgingRule::setCycles, &AMAgingRule::getCycles},
                      SetterCase{"Days", &AMAgingRule::setDays, &AMAgingRule::getDays},
                      SetterCase{"Flags", &AMAgingRule::setFlags, &AMAgingRule::getFlags},
                      SetterCase{"MinutesSinceDayStarts", &AMAgingRule::setMinutesSinceDayStarts,
                                 &AMAgingRule::getMinutesSinceDayStarts},
                      SetterCase{"WeekStart", &AMAgingRule::setWeekStart, &AMAgingRule::getWeekStart},
                      SetterCase{"MonthStart", &AMAgingRule::setMonthStart, &AMAgingRule::getMonthStart},
                      SetterCase{"YearStart", &AMAgingRule::setYearStart, &AMAgingRule::getYearStart},
                      SetterCase{"ArchiverRetDays", &AMAgingRule::setArchiverRetDays,
                                 &AMAgingRule::getArchiverRetDays},
                      SetterCase{"Jobs", &AMAgingRule::setJobs, &AMAgingRule::getJobs}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

// ---- extended rules ----

namespace {

// Builds one extended rule. Days is cast to unsigned, so -1 is stored as the all-ones value, which
// describe casts back to long long to print as -1.
EXTENDED_Rule_t makeRule(long long days, EXTENDED_RULE kind, unsigned long long grace,
                         unsigned long long hours) {
    EXTENDED_Rule_t rule;
    rule.setRule(static_cast<unsigned long long>(days), kind, grace, hours);
    return rule;
}

// Joins one copy's extended rows, sorted by retentionRule, into space-separated
// "kind:days:grace:hours" terms, the same form describe produces.
std::string extendedRows(unsigned long long copy) {
    return queryText(
        "SELECT group_concat(retentionRule || ':' || retentionDays || ':' || GraceDays || ':' || "
        "EveryXHours, ' ') "
        "FROM (SELECT * FROM archAgingRuleExtended WHERE copyId = " +
        std::to_string(copy) + " ORDER BY retentionRule)");
}

// Formats a rule list exactly as extendedRows formats stored rows, so rules read back and rows
// stored compare as text.
std::string describe(const std::list<EXTENDED_Rule_t>& rules) {
    std::string s;
    for (const EXTENDED_Rule_t& r : rules) {
        if (!s.empty()) s += ' ';
        s += std::to_string(r.getRule()) + ':' + std::to_string(static_cast<long long>(r.getDays())) + ':' +
             std::to_string(r.getGraceDays()) + ':' + std::to_string(r.getEveryXHours());
    }
    return s;
}

// Returns the non-zero code from setRules without attempting create; otherwise returns the create
// result.
int createRules(unsigned long long copy, std::list<EXTENDED_Rule_t> rules) {
    AMAgingRuleExtended manager(copy, nullptr);
    if (int rc = manager.setRules(std::move(rules))) return rc;
    return manager.createAgingRule();
}

using ExtendedAgingRule = AgingRule;

}  // namespace

// Rules passed in the order 32, 8, 0x40000 are stored and read back sorted by kind: 8, 32, then
// 262144, the decimal form of 0x40000. getRules replaces the caller's list, so the pre-filled 1:2
// entry is gone.
TEST_F(ExtendedAgingRule, CreatedRulesAreStoredAndLookedUpInKindOrder) {
    ASSERT_EQ(
        createRules(copyId, {makeRule(365, 32, 30, 0), makeRule(-1, 8, 7, 0), makeRule(90, 0x40000, 0, 6)}),
        AM_RULE_OK);
    EXPECT_EQ(extendedRows(copyId), "8:-1:7:0 32:365:30:0 262144:90:0:6");

    AMAgingRuleExtended read(copyId, nullptr);
    ASSERT_EQ(read.lookupAgingRule(), AM_RULE_OK);
    std::list<EXTENDED_Rule_t> rules{makeRule(1, 2, 0, 0)};
    read.getRules(rules);
    EXPECT_EQ(describe(rules), "8:-1:7:0 32:365:30:0 262144:90:0:6");
    EXPECT_EQ(rules.front().lastValue, -1);
}

// Even after a not-found lookup, getRules clears the caller's list instead of leaving the stale
// 1:2 entry.
TEST_F(ExtendedAgingRule, CopyWithoutRulesIsNotFoundAndEmptiesTheCallersList) {
    AMAgingRuleExtended read(copyId, nullptr);
    EXPECT_EQ(read.lookupAgingRule(), AM_RULE_NOT_FOUND);
    std::list<EXTENDED_Rule_t> rules{makeRule(1, 2, 0, 0)};
    read.getRules(rules);
    EXPECT_TRUE(rules.empty());
}

// A rule of kind 0 is dropped on create; only the kind-8 rule gets a row.
TEST_F(ExtendedAgingRule, RuleOfKindZeroIsNoRule) {
    ASSERT_EQ(createRules(copyId, {makeRule(10, 0, 0, 0), makeRule(20, 8, 1, 0)}), AM_RULE_OK);
    EXPECT_EQ(extendedRows(copyId), "8:20:1:0");
}

// Two rules of kind 16 in one setRules call return AM_RULE_INVALID, and the list set by the
// earlier call stays unchanged.
TEST_F(ExtendedAgingRule, TwoRulesOfOneKindAreRefusedAndTheSetRulesStay) {
    AMAgingRuleExtended manager(copyId, nullptr);
    ASSERT_EQ(manager.setRules({makeRule(20, 8, 1, 0)}), AM_RULE_OK);
    EXPECT_EQ(manager.setRules({makeRule(30, 16, 0, 0), makeRule(40, 16, 0, 0)}), AM_RULE_INVALID);
    std::list<EXTENDED_Rule_t> rules;
    manager.getRules(rules);
    EXPECT_EQ(describe(rules), "8:20:1:0");
}

// Kind 32 is already stored, so create returns AM_RULE_EXISTS. The new kind 8 is not stored
// either, and the stored kind-32 row keeps its 20 days.
TEST_F(ExtendedAgingRule, CreateOverAStoredKindStoresNoneOfItsRules) {
    ASSERT_EQ(createRules(copyId, {makeRule(20, 32, 0, 0)}), AM_RULE_OK);
    AMAgingRuleExtended manager(copyId, nullptr);
    ASSERT_EQ(manager.setRules({makeRule(5, 8, 0, 0), makeRule(50, 32, 0, 0)}), AM_RULE_OK);
    EXPECT_EQ(manager.createAgingRule(), AM_RULE_EXISTS);
    EXPECT_EQ(extendedRows(copyId), "32:20:0:0");
}

// Update replaces the copy's kinds: 8 goes, 32 gets new days and grace, and 64 is added. Kind 32
// keeps the currPeriodBegin 1000 and nextPeriodEnd 2000 set by SQL. The other copy's rows are
// untouched.
TEST_F(ExtendedAgingRule, UpdateReplacesTheKindsAndKeepsPeriodBoundsOfKeptKinds) {
    ASSERT_EQ(createRules(copyId, {makeRule(20, 8, 1, 0), makeRule(60, 32, 5, 0)}), AM_RULE_OK);
    ASSERT_EQ(createRules(copyId + 1, {makeRule(20, 8, 1, 0)}), AM_RULE_OK);
    execSql(
        "UPDATE archAgingRuleExtended SET currPeriodBegin = 1000, nextPeriodEnd = 2000 WHERE copyId = 17");

    AMAgingRuleExtended manager(copyId, nullptr);
    ASSERT_EQ(manager.lookupAgingRule(), AM_RULE_OK);
    ASSERT_EQ(manager.setRules({makeRule(90, 32, 10, 0), makeRule(-1, 64, 45, 0)}), AM_RULE_OK);
    ASSERT_EQ(manager.updateAgingRule(), AM_RULE_OK) << manager.getErrorText();

    EXPECT_EQ(extendedRows(copyId), "32:90:10:0 64:-1:45:0");
    EXPECT_EQ(
        queryInt(
            "SELECT currPeriodBegin FROM archAgingRuleExtended WHERE copyId = 17 AND retentionRule = 32"),
        1000);
    EXPECT_EQ(
        queryInt("SELECT nextPeriodEnd FROM archAgingRuleExtended WHERE copyId = 17 AND retentionRule = 32"),
        2000);
    EXPECT_EQ(extendedRows(copyId + 1), "8:20:1:0");
}

// The update through the transaction already shows in the table while the transaction is open.
// After rollback the stored kind-8 rule is back as it was.
TEST_F(ExtendedAgingRule, UpdateInsideARolledBackTransactionLeavesTheStoredRules) {
    ASSERT_EQ(createRules(copyId, {makeRule(20, 8, 1, 0)}), AM_RULE_OK);
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    {
        AMAgingRuleExtended manager(copyId, &tran);
        ASSERT_EQ(manager.setRules({makeRule(30, 16, 0, 0)}), AM_RULE_OK);
        ASSERT_EQ(manager.updateAgingRule(), AM_RULE_OK);
        EXPECT_EQ(extendedRows(copyId), "16:30:0:0");
    }
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_EQ(extendedRows(copyId), "8:20:1:0");
}

// getRuleNameForGUI is static. Kind 8 gives "Weekly Fulls". Kind 3 returns AM_RULE_NOT_FOUND and
// overwrites the previous name with "Unknown".
TEST(ExtendedRuleName, KnownKindsHaveNamesOthersAreUnknown) {
    std::string name;
    EXPECT_EQ(AMAgingRuleExtended::getRuleNameForGUI(8, name), AM_RULE_OK);
    EXPECT_EQ(name, "Weekly Fulls");
    EXPECT_EQ(AMAgingRuleExtended::getRuleNameForGUI(3, name), AM_RULE_NOT_FOUND);
    EXPECT_EQ(name, "Unknown");
}
