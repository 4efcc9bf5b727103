// Extended retention rules of WORM copies can only grow: lowering a rule's days or removing a rule is
// refused with the stored rules unchanged; on another copy both go through.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "ManagerWorld.h"
#include "managers/AMAgingRuleExtended.h"

namespace {

// kWormFlag is ORed into the copy flags only for the WORM cases; kForever is passed as days and is
// stored and read back as -1, as in "256:-1".
constexpr long long kWormFlag = 0x1000000;
constexpr long long kForever = -1;

struct WormCase {
    const char* name;
    bool worm;
    // Rule kind and days, in the order they are written; cases list kinds in ascending order
    // because the expected text is built in this order and storedRules sorts by rule.
    std::list<std::pair<EXTENDED_RULE, long long>> wanted;  // kind and days
    // The result updateAgingRule must return; 0 also means the wanted rules must end up stored.
    int code;
};

class WormRetention : public ManagerWorld, public ::testing::WithParamInterface<WormCase> {
  protected:
    // Returns the copy's rules as space-separated "kind:days" pairs sorted by rule, e.g. "8:90
    // 32:365 256:-1".
    std::string storedRules(int copy) {
        return queryText(
            "SELECT group_concat(retentionRule || ':' || retentionDays, ' ') FROM (SELECT * FROM "
            "archAgingRuleExtended WHERE copyId = " +
            std::to_string(copy) + " ORDER BY retentionRule)");
    }
};

// Builds one EXTENDED_Rule_t per pair; days are cast to unsigned long long, so kForever goes in as
// the all-ones value.
std::list<EXTENDED_Rule_t> rulesOf(const std::list<std::pair<EXTENDED_RULE, long long>>& wanted) {
    std::list<EXTENDED_Rule_t> rules;
    for (const auto& [kind, days] : wanted) {
        EXTENDED_Rule_t rule;
        rule.setRule(static_cast<unsigned long long>(days), kind, 2, 0);
        rules.push_back(rule);
    }
    return rules;
}

}  // namespace

// Every case starts from the same three stored rules, created without a transaction; the update
// then runs in a transaction that is committed even when refused, so the final check shows a
// refusal left the rows as they were.
TEST_P(WormRetention, UpdateOfTheStoredRules) {
    const WormCase& c = GetParam();
    const int copy = makeCopy(makePolicy("Policy"), "Primary", nullptr, c.worm ? kWormFlag | 0x4 : 0x4);
    {
        AMAgingRuleExtended stored(copy, nullptr);
        ASSERT_EQ(stored.setRules(rulesOf({{8, 90}, {32, 365}, {256, kForever}})), 0);
        ASSERT_EQ(stored.createAgingRule(), 0) << stored.getErrorText();
    }
    const std::string before = storedRules(copy);
    ASSERT_EQ(before, "8:90 32:365 256:-1");

    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    AMAgingRuleExtended rules(copy, &tran);
    ASSERT_EQ(rules.setRules(rulesOf(c.wanted)), 0);
    EXPECT_EQ(rules.updateAgingRule(), c.code) << rules.getErrorText();
    ASSERT_EQ(tran.commitTran(), 0);

    std::string expected;
    // Builds the text the table must hold on success, in storedRules' format: {{8,120},{32,-1}}
    // gives "8:120 32:-1".
    for (const auto& [kind, days] : c.wanted)
        expected += (expected.empty() ? "" : " ") + std::to_string(kind) + ":" + std::to_string(days);
    EXPECT_EQ(storedRules(copy), c.code == 0 ? expected : before);
}

// On a WORM copy, lowering 90 days to 60, turning a forever rule into 3650 days, dropping one rule
// or all rules are refused, while raising days and adding a rule goes through; on a copy without
// the flag, lowering and removing both succeed.
INSTANTIATE_TEST_SUITE_P(
    Cases, WormRetention,
    ::testing::Values(
        WormCase{"WormLowersDays", true, {{8, 60}, {32, 365}, {256, kForever}}, AM_RULE_WORM_REDUCED},
        WormCase{"WormEndsForever", true, {{8, 90}, {32, 365}, {256, 3650}}, AM_RULE_WORM_REDUCED},
        WormCase{"WormRemovesARule", true, {{8, 90}, {256, kForever}}, AM_RULE_WORM_REMOVED},
        WormCase{"WormRemovesEveryRule", true, {}, AM_RULE_WORM_REMOVED},
        WormCase{
            "WormRaisesDaysAndAddsARule", true, {{8, 120}, {32, kForever}, {64, 30}, {256, kForever}}, 0},
        WormCase{"OtherLowersDays", false, {{8, 60}, {32, 365}, {256, kForever}}, 0},
        WormCase{"OtherRemovesARule", false, {{8, 90}, {256, kForever}}, 0}),
    [](const ::testing::TestParamInfo<WormCase>& info) { return std::string(info.param.name); });
