// Record sequences of the policy session's data messages, through the router, the storage policy request
// and the copy request: the result each call gives, the status replies it sends and the alerts it raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionRequests.h"
#include "core/EvArchMgr.h"

namespace {

// Chooses the handler the test calls: kRouter calls onMsgGUIDataArchiveGroup, kPolicy calls
// setArchiveGroup, and any other value falls through to setArchiveGroupCopy.
enum class Entry { kRouter, kPolicy, kCopy };

// One parameterised case: the record list sent as a user, whether the media-agent rule is switched
// on first, and what the handler must produce. An empty replies or alerts vector means nothing of
// that kind may be sent.
struct Sequence {
    // Becomes the gtest parameter name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    Entry entry;
    // 1 is "admin", 2 is "operator" and any other value is "guest" in request(); the envelope's
    // session is 10 + user.
    uint32_t user;
    bool mediaAgentRule;
    // Record-list lines only; request() puts the "handle 0x1" line in front of them.
    std::string records;
    bool result;
    std::vector<std::string> replies;
    std::vector<std::string> alerts;
};

// Policy 2 with 50 streams; the media-agent update case sends 60 for the same policy and expects
// the alert "from 50 to 60".
const std::string kDaily = policyRecord(50, 2, "Daily backups");
// Every copy case that succeeds ends with this record; placed before the copy record, the request
// fails with 0x41000026.
const std::string kLibrary = "record 4026 hex 010000006469736b00\n";  // library 1, "disk"
// The refusal texts: no right was tested (an operation without one), or the guest lacks the update right.
const std::string kDenied = "Permission denied.";
// The reply when user 3 sends a storage policy update of policy 2 while the media-agent rule is
// off.
const std::string kGuestDenied = "User [guest] does not have permission [226] on entity [17:2].";
// A policy refusal alert is this prefix followed by the same text as its status reply, so only the
// prefix is shared.
const std::string kPolicyRefusal =
    "12 2 'Daily backups': Operation on storage policy [Daily backups] denied: ";

// The table is rebuilt on every call; ValuesIn reads it once, when the suite is instantiated.
std::vector<Sequence> sequences() {
    // Grouped by entry. In both the policy and copy groups, operation 99 from user 3 is refused
    // without the media-agent rule and let through with it. Operation 44 returns true and sends no
    // reply or alert.
    return {
        // The router.
        {"RouterWithoutRecords", Entry::kRouter, 1, false, "", false, {}, {}},
        {"RouterSkipsOtherRecordsAndRoutesToTheCopyRequest",
         Entry::kRouter,
         1,
         false,
         "record 4001 int 1\nrecord 8010 int 8012\n" + copyRecords(1) + kLibrary,
         true,
         {},
         {}},
        {"RouterShortRoutingValueIsZeroFilled",
         Entry::kRouter,
         1,
         false,
         "record 8010 hex 4c1f\n" + copyRecords(1) + kLibrary,
         true,
         {},
         {}},
        // The precedence request reads the whole message; without a trigger it changes nothing.
        {"RouterRoutesThePrecedenceRequest",
         Entry::kRouter,
         1,
         false,
         "record 8010 int 5\nrecord 8010 int 8042\nrecord 8031 hex 0100000002000000\n",
         true,
         {},
         {}},
        // The storage policy request.
        {"PolicyWithoutPolicyRecord",
         Entry::kPolicy,
         1,
         false,
         "record 4001 int 3\nrecord 4112 int 3\n",
         true,
         {},
         {}},
        {"PolicyRecordBeforeOperationIsRefused",
         Entry::kPolicy,
         1,
         false,
         kDaily + "record 4001 int 3\n",
         false,
         {"status 0: " + kDenied},
         {kPolicyRefusal + kDenied}},
        {"PolicyOperationWithItsDeleteRightIsNotCarriedOut",
         Entry::kPolicy,
         2,
         false,
         "record 4001 int 44\n" + kDaily,
         true,
         {},
         {}},
        {"PolicyRecordsAfterTheTriggerDoNotReachItsOperation",
         Entry::kPolicy,
         1,
         false,
         "record 4001 int 3\n" + kDaily + "record 8162 text A description that comes too late\n",
         true,
         {},
         {}},
        {"PolicyUpdateRefusedWithoutRight",
         Entry::kPolicy,
         3,
         false,
         "record 4001 int 3\n" + kDaily,
         false,
         {"status 0: " + kGuestDenied},
         {kPolicyRefusal + kGuestDenied}},
        {"PolicyUpdateByTheMediaAgentRule",
         Entry::kPolicy,
         3,
         true,
         "record 4001 int 3\n" + policyRecord(60, 2, "Daily backups"),
         true,
         {},
         {"7 2 'Daily backups': Streams changed from 50 to 60.\n"}},
        {"PolicyUnknownOperationRefusedWithoutTheMediaAgentRule",
         Entry::kPolicy,
         3,
         false,
         "record 4001 int 99\n" + kDaily,
         false,
         {"status 0: " + kDenied},
         {kPolicyRefusal + kDenied}},
        {"PolicyUnknownOperationLetThroughByTheMediaAgentRule",
         Entry::kPolicy,
         3,
         true,
         "record 4001 int 99\n" + kDaily,
         true,
         {},
         {}},
        // The copy request.
        {"CopyTriggerBeforeTheCopyRecordFails",
         Entry::kCopy,
         1,
         false,
         kLibrary + copyRecords(1),
         false,
         {"status 0: 0x41000026"},
         {}},
        {"CopyTriggerWithoutTheDrivePoolFails",
         Entry::kCopy,
         1,
         false,
         "record 4001 int 1\n" + copyRecord(1, 2, "Primary") + "record 4025 int 1\n" + kLibrary,
         false,
         {"status 0: 0x41000027"},
         {}},
        {"CopyMediaMigrationIsCarriedOutAndAlerted",
         Entry::kCopy,
         1,
         false,
         copyRecords(45) + kLibrary,
         true,
         {},
         {"7 2 '': Migrated media for storage policy copy [Primary].\n"}},
        {"CopyOperationWithItsDeleteRightIsNotCarriedOut",
         Entry::kCopy,
         1,
         false,
         copyRecords(44) + kLibrary,
         true,
         {},
         {}},
        {"CopyUnknownOperationRefusedWithoutTheMediaAgentRule",
         Entry::kCopy,
         3,
         false,
         copyRecords(99) + kLibrary,
         false,
         {"status 0: " + kDenied},
         {"12 2 '': 0x4100002a [Operation 99] [Primary] [" + kDenied + "]"}},
        {"CopyUnknownOperationLetThroughByTheMediaAgentRule",
         Entry::kCopy,
         3,
         true,
         copyRecords(99) + kLibrary,
         true,
         {},
         {}},
        // Copy 4 is of policy 3: the media-agent rule on policy 2 does not reach it.
        {"CopyOfAnotherPolicyRefusedDespiteTheMediaAgentRule",
         Entry::kCopy,
         3,
         true,
         "record 4001 int 43\n" + copyRecord(4, 2, "Primary") + "record 8075 int 1\nrecord 4025 int 1\n" +
             kLibrary,
         false,
         {"status 0: Storage policy copy [4] is not a copy of storage policy [2]."},
         {"12 2 '': 0x4100002a [Mark Media Full] [Primary] [Storage policy copy [4] is not a copy of storage "
          "policy [2].]"}},
        {"CopyFirstTriggerFailureIsRepliedAtTheEnd",
         Entry::kCopy,
         1,
         false,
         // The data path the request adds exists already: no candidate.
         copyRecords(168) + kLibrary + "record 4001 int 1\n" + kLibrary,
         false,
         {"status 0: 0x2300068e"},
         {}},
    };
}

// SessionTest's constructor runs for every case. It opens sessions 11 to 13, which are the
// sessions request() gives the envelope.
class RecordSequences : public SessionTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(RecordSequences, ResultRepliesAndAlerts) {
    const Sequence& s = GetParam();
    // The rule writes rows to the database, so it has to run before the handler reads rights.
    if (s.mediaAgentRule) mediaAgentRuleOn();
    // A record list that fails to parse is only a non-fatal failure, so the handler still runs on
    // whatever was parsed.
    auto info = request(s.user, s.records);
    EvArchMgr mgr;
    // The manager and the envelope name the same user, so the rights checks and the refusal texts
    // refer to one user.
    mgr.setUserId(s.user);
    const bool result = s.entry == Entry::kRouter   ? mgr.onMsgGUIDataArchiveGroup(nullptr, info.get())
                        : s.entry == Entry::kPolicy ? mgr.setArchiveGroup(nullptr, info.get())
                                                    : mgr.setArchiveGroupCopy(nullptr, info.get());
    EXPECT_EQ(result, s.result);
    // Every frame received on the envelope's socket is compared, so an extra reply or a different
    // order also fails the case.
    EXPECT_EQ(replies(*info), s.replies);
    // Compared whole and in order, like the replies.
    EXPECT_EQ(alerts(), s.alerts);
}

// Tests are named like Session/RecordSequences.ResultRepliesAndAlerts/RouterWithoutRecords.
INSTANTIATE_TEST_SUITE_P(Session, RecordSequences, ::testing::ValuesIn(sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
