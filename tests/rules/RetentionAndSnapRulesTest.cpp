// Extended retention rules in order, grace days per rule value, and the snapshot cascade check on seeded
// copy chains.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "RulesFixture.h"
#include "messages/App/RetentionRules.h"

namespace {

// on is written to the rule's state and value to its rule value, which the order checks rank; days
// are the retention days, where -1 counts as infinite in the cases below; grace is the grace days.
struct RuleSpec {
    long long on, value, days, grace;
};

// Basic days and jobs, then up to three extended rules (absent ones stay unset).
App::RetentionRules retention(long long basicDays, long long basicJobs,
                              const std::array<std::optional<RuleSpec>, 3>& extended) {
    App::RetentionRules rules;
    rules.retentionDays.set(basicDays);
    rules.retentionJobs.set(basicJobs);
    // The three extended-rule members are put in an array so the loop can fill them by index: slot
    // i takes extended[i].
    xj::Object<App::ExtendedRetentionRule>* slots[] = {&rules.extendedRule1, &rules.extendedRule2,
                                                       &rules.extendedRule3};
    for (int i = 0; i < 3; ++i) {
        // An empty optional skips the slot without calling edit(), so that rule stays unset rather
        // than becoming a rule that is off.
        if (!extended[i]) continue;
        App::ExtendedRetentionRule& r = slots[i]->edit();
        r.state.set(extended[i]->on);
        r.ruleValue.set(extended[i]->value);
        r.retentionDays.set(extended[i]->days);
        r.graceDays.set(extended[i]->grace);
    }
    return rules;
}

using ExtendedRetention = RulesTest;

// Each case builds its rules with retention(), and the validator must give the listed verdict. For
// example, with 30 basic days, rule 1 at 29 days fails, while 30 days or -1 passes. With 5 basic
// jobs, a 10-day rule 1 passes, so the bound from the basic days is not applied once the basic
// rule counts jobs. Rule 2 must be strictly longer than rule 1: 30 after 30 fails, 31 passes.
TEST_F(ExtendedRetention, RulesMustStandInOrder) {
    const struct {
        const char* name;
        long long basicDays, basicJobs;
        std::array<std::optional<RuleSpec>, 3> rules;
        bool valid;
    } cases[] = {
        {"no rule at all", 30, 0, {}, true},
        {"three rules off, whatever they hold",
         30,
         0,
         {RuleSpec{0, 0, 1, 99}, RuleSpec{0, 2, 5, 99}, RuleSpec{0, 8, 2, 99}},
         true},
        {"a rule on without a rule value", 30, 0, {RuleSpec{1, 0, 60, 0}}, false},
        {"rule 1 as long as the basic days", 30, 0, {RuleSpec{1, 2, 30, 0}}, true},
        {"rule 1 shorter than the basic days", 30, 0, {RuleSpec{1, 2, 29, 0}}, false},
        {"rule 1 infinite", 30, 0, {RuleSpec{1, 2, -1, 0}}, true},
        {"rule 1 shorter, but the basic rule counts jobs", 30, 5, {RuleSpec{1, 2, 10, 0}}, true},
        {"rule 2 not above the basic days", 30, 0, {RuleSpec{1, 2, 30, 0}, RuleSpec{1, 8, 30, 0}}, false},
        {"rule 2 above rule 1 and the basic days",
         30,
         0,
         {RuleSpec{1, 2, 30, 0}, RuleSpec{1, 8, 31, 0}},
         true},
        {"rule 1 infinite does not bound rule 2", 30, 5, {RuleSpec{1, 2, -1, 0}, RuleSpec{1, 8, 0, 0}}, true},
        {"rule 2 on while rule 1 is off", 30, 0, {RuleSpec{0, 2, 40, 0}, RuleSpec{1, 8, 60, 0}}, false},
        {"rule 2 ranked below rule 1", 30, 0, {RuleSpec{1, 8, 40, 0}, RuleSpec{1, 2, 60, 0}}, false},
        {"0x40000 ranks between 2 and 4", 30, 0, {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 0x40000, 60, 0}}, true},
        {"0x40000 does not rank below 2", 30, 0, {RuleSpec{1, 0x40000, 40, 0}, RuleSpec{1, 2, 60, 0}}, false},
        {"0x80000 ranks below 4", 30, 0, {RuleSpec{1, 0x80000, 40, 0}, RuleSpec{1, 4, 60, 0}}, true},
        {"three rules in order",
         30,
         0,
         {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 8, 60, 7}, RuleSpec{1, 16, 90, 15}},
         true},
        {"rule 3 on while rule 2 is off",
         30,
         0,
         {RuleSpec{1, 2, 40, 0}, RuleSpec{0, 8, 60, 0}, RuleSpec{1, 16, 90, 0}},
         false},
        {"rule 3 not above rule 2",
         30,
         0,
         {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 8, 60, 0}, RuleSpec{1, 16, 60, 0}},
         false},
        {"rule 3 ranked below rule 2",
         30,
         0,
         {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 16, 60, 0}, RuleSpec{1, 8, 90, 0}},
         false},
        {"rule 3 infinite",
         30,
         0,
         {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 8, 60, 0}, RuleSpec{1, 16, -1, 0}},
         true},
        {"grace days of rule 1 too many", 30, 0, {RuleSpec{1, 32, 40, 31}}, false},
        {"grace days of rule 2 too many", 30, 0, {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 8, 60, 8}}, false},
        {"grace days of rule 3 too many",
         30,
         0,
         {RuleSpec{1, 2, 40, 0}, RuleSpec{1, 8, 60, 0}, RuleSpec{1, 16, 90, 16}},
         false},
        {"grace days beyond an int are not cut into range",
         30,
         0,
         {RuleSpec{1, 32, 40, 4294967297LL}},
         false},
    };
    // The last case uses 4294967297, which is 2^32 + 1. Cut to an int it would become 1, which is
    // within rule value 32's limit of 30, so the expected false shows the full value is checked.
    for (const auto& c : cases) {
        App::RetentionRules rules = retention(c.basicDays, c.basicJobs, c.rules);
        App::RetentionRules* p = &rules;
        EXPECT_EQ(handler.validateExtendedRetentionRules(p), c.valid) << c.name;
    }
    // A null rules pointer counts as valid, not as an error.
    App::RetentionRules* none = nullptr;
    EXPECT_TRUE(handler.validateExtendedRetentionRules(none));
}

// For each rule value, the largest grace days listed is accepted, a negative count is accepted,
// and one more than the largest is rejected. For example, value 8 takes 7 but not 8, which matches
// the rule-2 grace case above.
TEST_F(ExtendedRetention, GraceDaysByRuleValue) {
    const struct {
        long long value;
        int largestAccepted;  // a value with no limit accepts INT_MAX
    } limits[] = {{2, 0},   {8, 7},   {16, 15},        {32, 30},
                  {64, 45}, {256, 3}, {4, 2147483647}, {0x40000, 2147483647}};
    for (const auto& l : limits) {
        const auto rule = static_cast<App::ExtendedRule>(l.value);
        EXPECT_TRUE(handler.validateExtendedRetentionGraceDays(rule, l.largestAccepted)) << l.value;
        EXPECT_TRUE(handler.validateExtendedRetentionGraceDays(rule, -5)) << l.value;
        // Values without a limit skip the +1 check, since 2147483647 + 1 would overflow int.
        if (l.largestAccepted != 2147483647) {
            EXPECT_FALSE(handler.validateExtendedRetentionGraceDays(rule, l.largestAccepted + 1)) << l.value;
        }
    }
}

// Policy 2 with default snapshot copy 10; snapshot copies 11 (from 10), 12 (from 11) and 13 (from 10); copy
// 14 is not a snapshot copy.
class SnapCascade : public RulesTest {
  protected:
    // Copies 10 and 14 have source 0, which names none of these rows. The chain 10→11→12 is two
    // snapshot levels deep, while 13 hangs directly off the default copy 10.
    void SetUp() override {
        execSql("INSERT INTO archGroup (id, name, defaultSnapCopy) VALUES (2, 'SP1', 10)");
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, name, isSnapCopy, sourceCopyId) VALUES "
            "(10, 2, 'Snap', 1, 0), (11, 2, 'Vault', 1, 10), (12, 2, 'Mirror', 1, 11), (13, 2, 'Other', 1, "
            "10), "
            "(14, 2, 'Primary', 0, 0)");
    }
};

// Traced against SetUp: 12 is refused because its source 11 is itself fed by 10, and 11 is refused
// because it already feeds 12 and is not the default. Copy 10 feeds both 11 and 13 yet is allowed,
// being the default. A mirror of type 2 is refused while type 1 is allowed, and the unknown source
// 999 is allowed.
TEST_F(SnapCascade, NoFurtherCascadeLevel) {
    const struct {
        int source;
        bool mirror;
        int type;
        bool allowed;
        const char* why;
    } cases[] = {
        {10, false, 1, true, "the default snapshot copy may feed more"},
        {13, false, 1, true, "a snapshot copy that feeds nothing"},
        {14, false, 1, true, "not a snapshot copy"},
        {12, false, 1, false, "fed by a snapshot copy that is itself fed by one"},
        {11, false, 1, false, "not the default snapshot copy and already feeds one"},
        {10, true, 2, false, "a selective mirror copy"},
        {10, true, 1, true, "a mirror copy that is not selective"},
        {999, false, 1, true, "no such copy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.isSnapCopyCreationAllowed(2, c.source, c.mirror, c.type), c.allowed) << c.why;
}

}  // namespace
