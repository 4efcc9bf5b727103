// The order of a policy's copies: by XML request and through the worker the binary message shares, with
// its bounded pair list; changes, the unchanged path, refusals and failures that undo every pair.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OperationsWorld.h"
#include "core/EvArchMgr.h"
#include "host/envelope/ReplyFrames.h"
#include "messages/App/GenericResp.h"
#include "operations/CopyPrecedence.h"

namespace {

using operations::PrecedenceOutcome;

// Policy 3 "Monthly archive": copy 3 "Primary" first, copy 4 "Vault" second. Policy 2: copies 1 and 2.
class CopyPrecedence : public OperationsTest {
  protected:
    static std::string request(int user, int policy, const std::vector<std::pair<int, int>>& pairs) {
        std::string xml = "<ChangeStoragePolicyCopyPrecedenceReq><header><user userId=\"" +
                          std::to_string(user) + "\"/></header><storagePolicy storagePolicyId=\"" +
                          std::to_string(policy) + "\"/>";
        // Pairs are (copy id, precedence), but each precedences element carries the precedence
        // first and the copy inside it. For example, {3, 2} gives precedence="2" around
        // copyId="3". Elements follow the vector's order.
        for (const auto& [copy, precedence] : pairs)
            xml += "<precedences precedence=\"" + std::to_string(precedence) + "\"><copy copyId=\"" +
                   std::to_string(copy) + "\"/></precedences>";
        return xml + "</ChangeStoragePolicyCopyPrecedenceReq>";
    }
    struct Answer {
        bool result;
        long long error;
        std::string text;
    };
    static Answer send(const std::string& text) {
        EvArchMgrXML h(0, nullptr);
        // The base send takes the string by reference and leaves the answer in it, so the caller's
        // request text is copied first.
        std::string xml = text;
        const bool result = OperationsTest::send(h, "onMsgSetArchiveGroupCopyPrecedence", xml);
        fromText<App::GenericResp>(xml);
        return {result, h.m_errorCode, h.m_errorText};
    }
    // The precedence message of the console's session: the policy, its domain, then for each batch its
    // pairs and a trigger.
    static std::string records(int policy, const std::vector<std::vector<std::pair<int, int>>>& batches) {
        // The policy record carries the name as the archGroup table holds it, so the message names
        // the policy exactly as the database does.
        const std::string name = queryText("SELECT name FROM archGroup WHERE id = " + std::to_string(policy));
        // The leading records are written once per message. Every batch that follows shares them.
        std::string list = "record 8010 int 8042\n" +
                           hexRecord(2231, {static_cast<std::uint32_t>(policy)}, name) +
                           "record 4106 int 2\n";
        // Each batch becomes its pair records followed by one trigger record. For example, {{{3,
        // 2}, {4, 1}}, {{4, 2}}} gives two pairs, a trigger, one pair, then a trigger.
        for (const auto& batch : batches) {
            for (const auto& [copy, precedence] : batch)
                list += hexRecord(8031,
                                  {static_cast<std::uint32_t>(copy), static_cast<std::uint32_t>(precedence)});
            list += "record 2052 int 0\n";
        }
        return list;
    }
    // Sends the message through the session's data call; its result and replies, in order: a status reply
    // as "status N: text", an error item as "error 0x...: text".
    static std::pair<bool, std::vector<std::string>> sendMessage(int user, const std::string& list) {
        auto info = binaryRequest(static_cast<std::uint32_t>(user), list);
        EvArchMgr mgr;
        mgr.setUserId(static_cast<unsigned>(user));
        const bool result = mgr.onMsgGUIDataArchiveGroup(nullptr, info.get());
        std::vector<evreply::Frame> frames;
        // Frames are parsed in the order they were written, so replies keep the handler's order. A
        // nonzero result means the reply bytes could not be split into frames.
        EXPECT_EQ(evreply::parseFrames(info->socket.received(), frames, nullptr), 0);
        std::vector<std::string> replies;
        for (const evreply::Frame& frame : frames) {
            // The status text ends at its first NUL. When there is none, find gives npos and
            // substr keeps the whole body.
            if (frame.kind == evreply::kStatusResponse) {
                const std::string text(frame.body.begin(), frame.body.end());
                replies.push_back("status " + std::to_string(frame.messageId) + ": " +
                                  text.substr(0, text.find('\0')));
            }
            for (const evreply::Item& item : frame.items) {
                // An error item's first 4 bytes hold the id read by valueU32, and the rest is the
                // text. Items of other tags, or shorter than 4 bytes, give no reply line.
                if (item.tag != evreply::kErrorItemTag || item.value.size() < 4) continue;
                char id[16];
                // The id prints as eight hex digits with the 0x prefix, which is how the expected
                // replies spell it.
                std::snprintf(id, sizeof id, "0x%08x", evreply::valueU32(item.value));
                replies.push_back("error " + std::string(id) + ": " +
                                  std::string(item.value.begin() + 4, item.value.end()));
            }
        }
        return {result, replies};
    }
    // Each row is "copy id:value of the copy column" for the copies of policies 2 and 3, ordered
    // by id. After the swap, "3:2" shows copy 3 at precedence 2.
    static std::vector<std::string> order() {
        return queryRows(
            "SELECT id || ':' || copy FROM archGroupCopy WHERE archGroupId IN (2, 3) ORDER BY id");
    }
};

TEST_F(CopyPrecedence, AChangeAppliesEveryPairInOneTransactionWithItsRecordAndAlert) {
    // Policy 3's two copies swap numbers. Policy 2's rows 1 and 2 stay as they were, and the alert
    // lists both pairs in request order.
    const Answer a = send(request(1, 3, {{3, 2}, {4, 1}}));
    EXPECT_TRUE(a.result) << a.text;
    EXPECT_EQ(order(), (std::vector<std::string>{"1:1", "2:2", "3:2", "4:1"}));
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x54000012 1 17/3: 0x5500001a(Monthly archive)"});
    EXPECT_EQ(alerts(), std::vector<std::string>{"7 1 3/0: Copy Precedence for Storage Policy modified:\n"
                                                 "    2  Copy [Primary]\n    1  Copy [Vault]\n"});
}

TEST_F(CopyPrecedence, PairsThatChangeNothingNeedNoRightAndLeaveNoTrace) {
    const Answer a = send(request(3, 3, {{3, 1}, {4, 2}}));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(order(), (std::vector<std::string>{"1:1", "2:2", "3:1", "4:2"}));
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CopyPrecedence, RefusalsAndFailuresChangeNothing) {
    const struct {
        const char* what;
        int user;
        int policy;
        std::vector<std::pair<int, int>> pairs;
        const char* forced;
        long long error;
    } cases[] = {
        {"no right on the policy", 3, 3, {{3, 2}, {4, 1}}, nullptr, 0x230006ed},
        // The operator may change policy 2, not the copy of policy 3 named with it: refused before anything
        // is read, also where the pair would change nothing.
        {"a copy of another policy", 2, 2, {{1, 2}, {2, 1}, {3, 5}}, nullptr, 0x230006ed},
        {"an unchanged copy of another policy", 3, 3, {{3, 1}, {4, 2}, {1, 7}}, nullptr, 0x230006ed},
        {"a pair not applied", 1, 3, {{3, 2}, {4, 1}}, "ArchiveManagerKH::setPrecedence", 0x230000c8},
        {"the record not written", 1, 3, {{3, 2}, {4, 1}}, "EvAuditTrail::insert EvAuditRecords", 0x50000012},
        {"the policy not read", 1, 3, {{3, 2}}, "ArchiveManagerKH::getArchGroupAndCopyInfo", 5},
    };
    // One snapshot serves every case. A case that left any row changed would fail its own
    // comparison and every later one.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // The named step is forced to return 5. The last case expects that 5 itself as the error,
        // passed through unchanged.
        if (c.forced) managers::forceResult(c.forced, 5);
        const Answer a = send(request(c.user, c.policy, c.pairs));
        // Clearing right after the call means the next case runs unforced, whatever the
        // expectations below report.
        managers::clearForcedResults();
        EXPECT_FALSE(a.result) << c.what;
        EXPECT_EQ(a.error, c.error) << c.what;
        EXPECT_EQ(databaseRows(), before) << c.what;
    }
    EXPECT_TRUE(auditRecords().empty());
    const std::vector<std::string> sent = alerts();
    // The three alerts come from the three refusal cases in order. The forced failures send none.
    ASSERT_EQ(sent.size(), 3u) << "only the refusals are alerted";
    EXPECT_EQ(
        sent[0].rfind("12 3 3/0: Copy Precedence update for Storage Policy [Monthly archive] denied.\n\n", 0),
        0u)
        << sent[0];
    // The alert's "2/3" names the policy and the copy, matching the foreign copy 3 named with
    // policy 2.
    EXPECT_EQ(sent[1], "12 2 2/3: Storage policy copy [3] is not a copy of storage policy [2].");
    EXPECT_EQ(sent[2], "12 3 3/1: Storage policy copy [1] is not a copy of storage policy [3].");
}

TEST_F(CopyPrecedence, ThePairListHoldsAtMost257PairsAndEachChangeAppliesOnlyItsOwn) {
    operations::PrecedencePairs pairs;
    // Identical pairs are not merged: the same pair is accepted 257 times.
    for (int i = 0; i < 257; ++i) EXPECT_TRUE(pairs.add(3, 1));
    // Once the list is full, add refuses and the size stays at 257.
    EXPECT_FALSE(pairs.add(4, 2)) << "the 258th pair";
    EXPECT_EQ(pairs.items().size(), 257u);

    // Without clear, the second apply would resend the first batch's pairs as well.
    pairs.clear();
    pairs.add(3, 2);
    pairs.add(4, 1);
    operations::PrecedenceResult first = operations::applyCopyPrecedence(1, 0, 3, pairs.items());
    EXPECT_EQ(first.outcome, PrecedenceOutcome::kApplied);
    pairs.clear();
    pairs.add(4, 2);
    operations::PrecedenceResult second = operations::applyCopyPrecedence(1, 0, 3, pairs.items());
    EXPECT_EQ(second.outcome, PrecedenceOutcome::kApplied);
    EXPECT_EQ(second.comment, "Copy Precedence for Storage Policy modified:\n    2  Copy [Vault]\n");
    EXPECT_EQ(order(), (std::vector<std::string>{"1:1", "2:2", "3:1", "4:2"}));
    // Each applied batch writes its own audit record, so two applies give two records.
    EXPECT_EQ(auditRecords().size(), 2u);
}

enum class Entry { kXml, kMessage };

class CopyPrecedenceByEitherEntry : public CopyPrecedence, public ::testing::WithParamInterface<Entry> {
  protected:
    // On the binary path all the pairs form one batch closed by one trigger, so both entries
    // receive the same change for policy 3.
    static bool change(int user, const std::vector<std::pair<int, int>>& pairs) {
        if (GetParam() == Entry::kXml) return send(request(user, 3, pairs)).result;
        return sendMessage(user, records(3, {pairs})).first;
    }
};

TEST_P(CopyPrecedenceByEitherEntry, AChangeLeavesTheSameRowsRecordAndAlert) {
    EXPECT_TRUE(change(1, {{3, 2}, {4, 1}}));
    EXPECT_EQ(order(), (std::vector<std::string>{"1:1", "2:2", "3:2", "4:1"}));
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x54000012 1 17/3: 0x5500001a(Monthly archive)"});
    EXPECT_EQ(alerts(), std::vector<std::string>{"7 1 3/0: Copy Precedence for Storage Policy modified:\n"
                                                 "    2  Copy [Primary]\n    1  Copy [Vault]\n"});
}

TEST_P(CopyPrecedenceByEitherEntry, ARefusalChangesNothingAndAlertsTheSame) {
    const std::string before = databaseRows();
    // User 3 has no right on policy 3. Both entries must refuse before any row changes and send
    // the same denial alert.
    EXPECT_FALSE(change(3, {{3, 2}, {4, 1}}));
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(
        sent[0].rfind("12 3 3/0: Copy Precedence update for Storage Policy [Monthly archive] denied.\n\n", 0),
        0u)
        << sent[0];
}

TEST_P(CopyPrecedenceByEitherEntry, ACopyOfAnotherPolicyIsRefusedAndAlertedTheSame) {
    const std::string before = databaseRows();
    // The foreign copy 2 is named once with a real change and once with pairs that match the
    // stored order. Both are refused, each with the same alert.
    for (const auto& pairs : {std::vector<std::pair<int, int>>{{3, 2}, {2, 1}}, {{3, 1}, {2, 2}}}) {
        EXPECT_FALSE(change(1, pairs));
        EXPECT_EQ(databaseRows(), before);
    }
    EXPECT_TRUE(auditRecords().empty());
    const std::string alert = "12 1 3/2: Storage policy copy [2] is not a copy of storage policy [3].";
    EXPECT_EQ(alerts(), (std::vector<std::string>{alert, alert}));
}

// The name generator gives the two instances readable suffixes, Xml and Message, instead of
// numeric indices.
INSTANTIATE_TEST_SUITE_P(Entries, CopyPrecedenceByEitherEntry,
                         ::testing::Values(Entry::kXml, Entry::kMessage),
                         [](const ::testing::TestParamInfo<Entry>& i) {
                             return std::string(i.param == Entry::kXml ? "Xml" : "Message");
                         });

TEST_F(CopyPrecedence, EachTriggerOfAMessageAppliesOnlyThePairsSinceTheOneBefore) {
    const auto [result, replies] = sendMessage(1, records(3, {{{3, 2}, {4, 1}}, {{4, 2}}}));
    EXPECT_TRUE(result);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(order(), (std::vector<std::string>{"1:1", "2:2", "3:1", "4:2"}));
    EXPECT_EQ(auditRecords().size(), 2u);
    // Both batches' comments go out joined in a single alert, while each batch keeps its own audit
    // record.
    EXPECT_EQ(alerts(), std::vector<std::string>{"7 1 3/0: Copy Precedence for Storage Policy modified:\n"
                                                 "    2  Copy [Primary]\n    1  Copy [Vault]\n"
                                                 "Copy Precedence for Storage Policy modified:\n"
                                                 "    2  Copy [Vault]\n"});
}

TEST_F(CopyPrecedence, AMessageNamingACopyOfAnotherPolicyAtAnyTriggerChangesNothing) {
    const std::string before = databaseRows();
    // The first trigger's pairs alone would be applied; the copy of policy 2 comes only at the second.
    const auto [result, replies] = sendMessage(1, records(3, {{{3, 2}, {4, 1}}, {{1, 3}}}));
    // Copy 1 is caught at the second trigger, yet the first batch is not committed either. The
    // refusal comes back as one error item, not a status reply.
    EXPECT_FALSE(result);
    EXPECT_EQ(replies, std::vector<std::string>{
                           "error 0x230006ed: Storage policy copy [1] is not a copy of storage policy [3]."});
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "12 1 3/1: Storage policy copy [1] is not a copy of storage policy [3]."});

    // A copy that no policy has is not another policy's: it is left to the change, as by XML.
    const auto [unknown, unknownReplies] = sendMessage(1, records(3, {{{3, 2}, {99, 1}}}));
    EXPECT_FALSE(unknown);
    // The failed change of an unknown copy comes back as a status reply with message id 0, not as
    // an error item.
    EXPECT_EQ(unknownReplies,
              std::vector<std::string>{"status 0: Failed to set the precedence of copy [99]."});
}

TEST_F(CopyPrecedence, TheMessagesPairsBeforeATriggerAreBoundedAt257) {
    const struct {
        int pairs;
        bool result;
        std::vector<std::string> replies;
        std::vector<std::string> order;
    } cases[] = {
        {257, true, {}, {"1:1", "2:2", "3:1", "4:2"}},
        {258,
         false,
         {"status 0: The request holds more than 257 copy precedence pairs before one change: the pairs from "
          "the "
          "258th on were not applied."},
         {"1:1", "2:2", "3:2", "4:1"}},
    };
    for (const auto& c : cases) {
        // Copy 3 is reset to 1 and copy 4 to 2 before each case, so both cases start from the same
        // rows.
        execSql(
            "UPDATE archGroupCopy SET copy = 1 WHERE id = 3; UPDATE archGroupCopy SET copy = 2 WHERE id = 4");
        // A first change commits; the second names copy 4 first, then repeats copy 3's number.
        std::vector<std::pair<int, int>> second{{4, 2}};
        // resize pads the batch with {3, 1}. With 257 pairs that is {4, 2} plus 256 repeats. With
        // 258 pairs it is one over the bound.
        second.resize(static_cast<std::size_t>(c.pairs), {3, 1});
        // The first batch always commits, giving 3:2 and 4:1. Only with 257 pairs does the second
        // batch then apply, restoring 3:1 and 4:2.
        const auto [result, replies] = sendMessage(1, records(3, {{{3, 2}, {4, 1}}, second}));
        EXPECT_EQ(result, c.result) << c.pairs;
        EXPECT_EQ(replies, c.replies) << c.pairs;
        EXPECT_EQ(order(), c.order) << c.pairs;
    }
}

}  // namespace
