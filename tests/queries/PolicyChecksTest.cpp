// The two yes-or-no questions about storage policies: whether a policy fits as another's incremental
// policy (reply 9120) and whether a backup writes to a policy with an inline aux copy (reply 1137).
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "queries/QueryVisibility.h"

namespace {

// Fixture on the seeded policy world. Each test checks the single reply frame of a yes-or-no
// handler.
class PolicyChecks : public QueryTest {
  protected:
    PolicyChecks() { seedPolicyWorld(); }

    // The one frame of a request's answer.
    static evreply::Frame answer(const MessageInfo& info) {
        const auto frames = replies(info);
        EXPECT_EQ(frames.size(), 1u);
        // Returning an empty frame when no reply came lets the later assertions fail instead of
        // indexing out of range.
        return frames.empty() ? evreply::Frame() : frames[0];
    }
};

}  // namespace

TEST_F(PolicyChecks, IncrementalPolicyFitsWhenBothDefaultCopiesShareTheirDrivePools) {
    struct Case {
        const char* name;
        const char* change;
        int32_t answer;
    };
    // The table drop must stay the last case. It is not undone, so any later case would find no
    // data path table.
    const Case cases[] = {
        {"different pools", "", 0},
        {"the same pool", "UPDATE MMDataPath SET DrivePoolId = 1", 1},
        // A read that fails answers -1 and still sends the reply.
        {"unreadable", "DROP TABLE MMDataPath", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql("UPDATE archGroupCopy SET flags = 512");  // copies whose data paths count
        // An empty change leaves the seeded drive pools as they are.
        if (*c.change) execSql(c.change);
        auto info = request(kAdmin, "field 12 2\nfield 16 3\n");
        // The handler returns 1 in every case, including the failed read.
        EXPECT_EQ(send<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>(*info), 1);
        const evreply::Frame f = answer(*info);
        EXPECT_EQ(f.replyId, 9120u);
        ASSERT_EQ(tagsOf(f), std::vector<uint32_t>({9121}));
        EXPECT_EQ(int32At(f.items[0]), c.answer);
    }
    // The read of the dropped table leaves this message in the log.
    EXPECT_TRUE(log.contains("Failed to get result from cursor"));
}

TEST_F(PolicyChecks, IncrementalPolicyAnswersOnlyAUserWhoSeesBothPolicies) {
    // With rights to policy 2 only, the request naming policies 2 and 3 is refused with
    // kQueryNotVisible. Adding policy 3 lets it through.
    grantPolicyRights(kOperator, 2);
    auto info = request(kOperator, "field 12 2\nfield 16 3\n");
    send<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>(*info);
    const evreply::Frame f = answer(*info);
    EXPECT_EQ(f.replyId, 9120u);
    ASSERT_EQ(tagsOf(f), std::vector<uint32_t>({evreply::kErrorItemTag}));
    EXPECT_EQ(static_cast<unsigned long>(int32At(f.items[0])), kQueryNotVisible);

    grantPolicyRights(kOperator, 3);
    auto allowed = request(kOperator, "field 12 2\nfield 16 3\n");
    send<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>(*allowed);
    EXPECT_EQ(tagsOf(answer(*allowed)), std::vector<uint32_t>({9121}));
}

TEST_F(PolicyChecks, InlineAuxCopyFollowsTheCopiesOfTheBackupsPolicies) {
    struct Case {
        const char* name;
        const char* fields;  // instance, backup set, subclient, level
        const char* change;
        int32_t answer;
    };
    // Copy 2 belongs to the subclient's policy and copy 4 to the other policy. A backup set covers
    // both policies, and a level-2 request follows policy 2's incrSP to policy 3.
    const Case cases[] = {
        {"subclient, no inline copy", "field 20 1\nfield 24 1\n", "", 0},
        {"subclient, its policy's copy inline", "field 20 1\nfield 24 1\n",
         "UPDATE archGroupCopy SET flags = 1024 WHERE id = 2", 1},
        {"subclient, the other policy inline", "field 20 1\nfield 24 1\n",
         "UPDATE archGroupCopy SET flags = 1024 WHERE id = 4", 0},
        {"backup set covers both policies", "field 16 1\nfield 24 1\n",
         "UPDATE archGroupCopy SET flags = 1024 WHERE id = 4", 1},
        {"incremental of a policy whose incremental policy is inline", "field 20 1\nfield 24 2\n",
         "UPDATE archGroup SET incrSP = 3 WHERE id = 2; UPDATE archGroupCopy SET flags = 1024 WHERE id = 4",
         1},
        // A check that cannot run counts as enabled.
        {"unreadable", "field 20 1\nfield 24 1\n", "DROP TABLE archGroupCopy", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no inline copy and no incremental policy, because the previous
        // case's change stays in the database.
        execSql("UPDATE archGroupCopy SET flags = 0; UPDATE archGroup SET incrSP = 0");
        if (*c.change) execSql(c.change);
        auto info = request(kAdmin, c.fields);
        EXPECT_EQ(send<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>(*info), 1);
        const evreply::Frame f = answer(*info);
        EXPECT_EQ(f.replyId, 1137u);
        // The answer item is followed by an end item. The unreadable case also answers 1.
        ASSERT_EQ(tagsOf(f), std::vector<uint32_t>({8163, 2052}));
        EXPECT_EQ(int32At(f.items[0]), c.answer);
        EXPECT_EQ(int32At(f.items[1]), 1) << "the end item carries 1";
    }
}

TEST_F(PolicyChecks, InlineAuxCopyAnswersOnlyAUserWhoSeesTheBackupsClients) {
    // The guest may not see client 201, the backup's client, so the answer is a single error item
    // naming both.
    auto refused = request(kGuest, "field 20 1\nfield 24 1\n");
    send<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>(*refused);
    const evreply::Frame f = answer(*refused);
    EXPECT_EQ(f.replyId, 1137u);
    ASSERT_EQ(tagsOf(f), std::vector<uint32_t>({evreply::kErrorItemTag}));
    EXPECT_EQ(textFrom(f.items[0], 4), "User [guest] may not see client [201].");

    grantClientRight(kGuest, 201);
    auto allowed = request(kGuest, "field 20 1\nfield 24 1\n");
    send<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>(*allowed);
    EXPECT_EQ(tagsOf(answer(*allowed)), std::vector<uint32_t>({8163, 2052}));
}

TEST_F(PolicyChecks, AClosedSessionGetsNoAnswer) {
    // Both handlers are run the same way on a closed session.
    for (auto handler : {&PolicyChecks::send<&EvArchMgr::onMsgIsIncrementalPolicyCompatible>,
                         &PolicyChecks::send<&EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled>}) {
        auto info = request(kAdmin, "field 12 1\nfield 16 2\nfield 20 1\n");
        // Marking the session closed makes each handler send nothing.
        info->browserSessionId = kClosedSession;
        handler(*info);
        EXPECT_TRUE(replies(*info).empty());
    }
    // Each handler logs the catalogue message with 20 once, so it appears twice in all.
    EXPECT_EQ(log.count(catalogueText(0x41000004, 20u)), 2u);
}
