// A copy's retention items as the copy list and copy properties add them to their replies.
#include <gtest/gtest.h>

#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// The destructor clears forced results so that a forced extended-lookup failure stays inside its
// own test.
class AgingRuleItems : public QueryTest {
  protected:
    // Returns the items that lookupAgingRuleForCopy adds for copyId, in the order they were added.
    static std::vector<evreply::Item> itemsOfCopy(unsigned long copyId) {
        return itemsAddedBy([&](EvArchMgr& mgr) { mgr.lookupAgingRuleForCopy(0, copyId, nullptr); });
    }
    // Fixes retentionDays 30, fullCycles 2, retentionJobs 7, flags 16 and archiverRetDays 45. The
    // caller passes the four calendar columns as SQL text, in the order week, month, year,
    // minutes.
    static void storeRule(int copyId, const std::string& weekMonthYearMinutes) {
        execSql(
            "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, retentionJobs, flags, weekStart, "
            "monthStart, yearStart, minutesSinceDayStarts, archiverRetDays) VALUES (" +
            std::to_string(copyId) + ", 30, 2, 7, 16, " + weekMonthYearMinutes + ", 45)");
    }
    ~AgingRuleItems() override { managers::clearForcedResults(); }
};

}  // namespace

TEST_F(AgingRuleItems, BasicItemsInOrderWithTheActionValuesSecondFirst) {
    storeRule(5, "2, 15, 6, 600");
    execSql(
        "INSERT INTO MMEntityAction (EntityType, EntityId, ActionType, Value1, Value2) VALUES (2, 5, 4, 11, "
        "22)");
    const auto items = itemsOfCopy(5);
    // Ten basic items in a fixed order, with the action item 9787 fifth.
    EXPECT_EQ(tagsOf(items),
              (std::vector<uint32_t>{8035, 8037, 9559, 8451, 9787, 8489, 9094, 9095, 9592, 9233}));
    // This list lines up with the tags above. The 0 in fifth place only holds the slot of item
    // 9787, which the loop skips because that item is 8 bytes.
    const std::vector<int32_t> expected = {30, 2, 7, 16, 0, 2, 15, 6, 600, 45};
    for (size_t i = 0; i < items.size() && i < expected.size(); ++i) {
        if (items[i].tag == 9787) continue;
        EXPECT_EQ(items[i].value.size(), 4u) << items[i].tag;
        EXPECT_EQ(int32At(items[i]), expected[i]) << items[i].tag;
    }
    const evreply::Item& action = itemOf(items, 9787);
    // Value2 (22) fills the first four bytes and Value1 (11) the next four, the reverse of the
    // column order.
    ASSERT_EQ(action.value.size(), 8u);
    EXPECT_EQ(int32At(action, 0), 22);
    EXPECT_EQ(int32At(action, 4), 11);

    // A copy without the action sends zeros for both values.
    storeRule(6, "0, 1, 0, 0");
    // Copy 6 has no MMEntityAction row, so its 8 bytes read as one 64-bit zero.
    EXPECT_EQ(int64At(itemOf(itemsOfCopy(6), 9787)), 0);
}

// Each value out of range falls back on its own to 0, 1, 0, 0. The third case shows the upper
// bounds 6, 31, 11 and 1440 are still accepted.
TEST_F(AgingRuleItems, StoredCalendarValuesOutsideTheirRangeAreSentAsTheirDefaults) {
    struct Case {
        const char* stored;  // week start, month start, year start, minutes
        int32_t week, month, year, minutes;
    };
    const Case cases[] = {
        {"-1, 0, 12, 1441", 0, 1, 0, 0},
        {"0, 32, -1, -1", 0, 1, 0, 0},
        {"6, 31, 11, 1440", 6, 31, 11, 1440},
        {"3, 1, 0, 0", 3, 1, 0, 0},
    };
    // Each case gets a fresh copy id starting at 11, so the rows never collide.
    int copyId = 10;
    for (const Case& c : cases) {
        storeRule(++copyId, c.stored);
        const auto items = itemsOfCopy(static_cast<unsigned long>(copyId));
        EXPECT_EQ(int32At(itemOf(items, 8489)), c.week) << c.stored;
        EXPECT_EQ(int32At(itemOf(items, 9094)), c.month) << c.stored;
        EXPECT_EQ(int32At(itemOf(items, 9095)), c.year) << c.stored;
        EXPECT_EQ(int32At(itemOf(items, 9592)), c.minutes) << c.stored;
    }
}

// An extended rule adds three 276-byte items after the ten basic ones. The first holds 1,
// retentionRule, retentionDays, GraceDays and EveryXHours, then a zero-padded text; the other two
// are all zeros.
TEST_F(AgingRuleItems, ExtendedRulesFillThreeRecordsOrNoneAtAll) {
    storeRule(5, "0, 1, 0, 0");
    execSql(
        "INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule, GraceDays, EveryXHours) "
        "VALUES (5, 365, 32, 3, 0)");
    auto items = itemsOfCopy(5);
    ASSERT_EQ(items.size(), 13u);
    const evreply::Item& first = items[10];
    EXPECT_EQ(first.tag, 8433u);
    ASSERT_EQ(first.value.size(), 276u);
    EXPECT_EQ(int32At(first, 0), 1);
    EXPECT_EQ(int32At(first, 4), 32);
    EXPECT_EQ(int32At(first, 8), 365);
    EXPECT_EQ(int32At(first, 12), 3);
    EXPECT_EQ(int32At(first, 16), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.value.data()) + 20), "Monthly Fulls");
    for (size_t i = 20 + std::string("Monthly Fulls").size(); i < 276; ++i) ASSERT_EQ(first.value[i], 0) << i;
    for (size_t k : {11u, 12u}) {
        EXPECT_EQ(items[k].tag, k == 11 ? 8434u : 8435u);
        EXPECT_EQ(items[k].value, std::vector<unsigned char>(276, 0));
    }

    // Without extended rules none of the three items is sent, and nothing is logged.
    storeRule(6, "0, 1, 0, 0");
    items = itemsOfCopy(6);
    EXPECT_EQ(items.size(), 10u);
    EXPECT_FALSE(log.contains("Lookup aging rule Extended failed"));

    // A failed lookup drops all three items and is logged, while having no extended rows logs
    // nothing.
    managers::forceResult("AMAgingRuleExtended::lookupAgingRule", 2);
    items = itemsOfCopy(5);
    EXPECT_EQ(items.size(), 10u);
    EXPECT_TRUE(log.contains("Lookup aging rule Extended failed"));
}

// With no basic rule, only the three extended items are sent, and the lookup failure is logged.
TEST_F(AgingRuleItems, AMissingBasicRuleIsLoggedAndTheExtendedRulesStillSent) {
    execSql("INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule) VALUES (7, 90, 2)");
    const auto items = itemsOfCopy(7);
    EXPECT_EQ(tagsOf(items), (std::vector<uint32_t>{8433, 8434, 8435}));
    EXPECT_TRUE(log.contains("Failed to look up the retention rule of the copy."));
}
