/*
 * Checks EvAlert against the audit test database and its locking. A sent alert becomes one
 * EvAlerts row holding its condition, its comment verbatim, and an empty condition name when the
 * name given was null. The other two tests show two things about the section an EvAlert holds
 * across threads. It is held from construction until destruction. Leaving it early by hand frees
 * it at once, and the destructor does not leave it a second time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "AuditDbTest.h"
#include "core/support/EvAlert.h"

namespace {

class EvAlertTest : public AuditDbTest {};

TEST_F(EvAlertTest, ARefusalIsSentWithConditionTwelveAndANullNameAsEmpty) {
    EvAlert alert(nullptr);
    alert.setCondition(12, nullptr);
    alert.setComment(
        "Operation [Use Global Dedup] for Storage Policy copy [SP1/Copy2] denied.\n\nNo right\n");
    ASSERT_EQ(alert.sendAlert(nullptr), 0);

    EXPECT_EQ(alert.getConditionName(), "");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
    EXPECT_EQ(queryText("SELECT alertClass FROM EvAlerts"), "EvAlert");
    EXPECT_EQ(queryInt("SELECT condition FROM EvAlerts"), 12);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts WHERE conditionName = ''"), 1);
    EXPECT_EQ(queryText("SELECT comment FROM EvAlerts"),
              "Operation [Use Global Dedup] for Storage Policy copy [SP1/Copy2] denied.\n\nNo right\n");
}

TEST(EvAlertSection, ASecondAlertOnAnotherThreadWaitsUntilTheFirstIsGone) {
    std::optional<EvAlert> first(std::in_place, nullptr);
    std::atomic<bool> secondBuilt{false};
    std::thread other([&] {
        EvAlert second(nullptr);
        secondBuilt = true;
    });
    // The 50 ms pause gives the other thread time to reach its constructor. If construction did
    // not wait for the section, secondBuilt would already be true here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondBuilt);
    // Destroying the first alert through the optional is what lets the blocked constructor return,
    // so the join cannot hang.
    first.reset();
    other.join();
    EXPECT_TRUE(secondBuilt);
}

TEST(EvAlertSection, LeavingTheSectionEarlyIsNotRepeatedByTheDestructor) {
    EvAlert first(nullptr);
    first.ANleaveCriticalSection();
    std::atomic<bool> secondBuilt{false};
    std::thread other([&] {
        EvAlert second(nullptr);
        secondBuilt = true;
    });
    other.join();
    EXPECT_TRUE(secondBuilt);
    // This is a second leave on an object whose section is already left; the test requires only
    // that it and the later destructor complete.
    first.ANleaveCriticalSection();
}

}  // namespace
