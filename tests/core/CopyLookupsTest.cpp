/*
 * Checks EvArchMgr's lookups between a copy id and its policy and copy names, against a few seeded
 * rows that include a quoted policy name and a copy whose policy row does not exist.
 */
#include <gtest/gtest.h>

#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "core/EvArchMgr.h"
#include "host/log/EvLogCapture.h"

namespace {

class CopyLookups : public DbTest {
  protected:
    void SetUp() override {
        // The doubled quotes in the SQL literal store the name O'Brien's.
        execSql("INSERT INTO archGroup (id, name) VALUES (3, 'Daily'), (2, 'O''Brien''s')");
        // Copy 31 names policy 99, which has no row, for the failure case in NamesByCopyId.
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (11, 3, 1, 'Primary'), "
            "(12, 3, 2, 'Offsite'), (21, 2, 1, 'Primary'), (31, 99, 1, 'Orphan')");
    }
    IsolatedHostFiles files;
    EvLogCapture log;
    EvArchMgr mgr;
};

}  // namespace

TEST_F(CopyLookups, CopyIdByPolicyAndCopyName) {
    EXPECT_EQ(mgr.getArchGroupCopyInfo("Daily", "Offsite"), 12);
    EXPECT_EQ(mgr.getArchGroupCopyInfo("daily", "PRIMARY"), 11) << "names compare without case";
    EXPECT_EQ(mgr.getArchGroupCopyInfo("O'Brien's", "Primary"), 21) << "a quote is part of the name";
    EXPECT_EQ(mgr.getArchGroupCopyInfo("Nope", "Primary"), 0);
    // A copy name carrying quotes and OR must match nothing, so the lookup returns 0 and logs the
    // name as given.
    EXPECT_EQ(mgr.getArchGroupCopyInfo("Daily", "x' OR '1'='1"), 0);
    EXPECT_TRUE(log.contains("Error fetching row for copy [Primary]: ["));
    EXPECT_TRUE(log.contains("Error fetching row for copy [x' OR '1'='1]: ["));
}

TEST_F(CopyLookups, NamesByCopyId) {
    // The buffers start as "stale" so the failure cases can show that the names are cleared.
    char policy[577] = "stale";
    char copy[257] = "stale";
    EXPECT_EQ(mgr.getArchGroupCopyName(12, policy, copy), 0);
    EXPECT_STREQ(policy, "Daily");
    EXPECT_STREQ(copy, "Offsite");

    EXPECT_EQ(mgr.getArchGroupCopyName(404, policy, copy), -1) << "no such copy";
    EXPECT_STREQ(policy, "");
    EXPECT_STREQ(copy, "");

    // Refilled so the second failure is seen clearing the policy buffer again; the copy buffer is
    // already empty from the first failure.
    std::snprintf(policy, sizeof policy, "stale");
    EXPECT_EQ(mgr.getArchGroupCopyName(31, policy, copy), -1) << "the copy's policy row is gone";
    EXPECT_TRUE(log.contains("Error fetching row for copy [404]: ["));
    EXPECT_TRUE(log.contains("Error fetching row for archive group [99]: ["));
    EXPECT_STREQ(policy, "");
    EXPECT_STREQ(copy, "");
}
