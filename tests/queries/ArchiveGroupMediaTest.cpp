// The media and copy order of a storage policy: replies 8027, 8040, 8100 and 8303.
#include <gtest/gtest.h>

#include <string>

#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// Fixture with its own policy 3 data, without the shared policy world. Forced results are cleared
// in the destructor.
class PolicyMedia : public QueryTest {
  protected:
    // Policy 3 "Daily" (its primary copy left out of the precedence list, flag 0x100) with copies 11
    // "Primary" and 12 "Offsite". Copy 11 wrote:
    //   1 "TAPE01" on library 1, a tape with two sides (full, read only), at location 5 of type 2;
    //   2 "VAULT2" kept at location 7 "Vault" of type 3 (attribute 0x8).
    // Copy 12 wrote 3 "DSK003", a medium without side information. Copy 11 writes to volumes 31 (on
    // medium 1) and 32 (on no medium); volume 30 is no longer active.
    PolicyMedia() {
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, name, flags) VALUES (3, 11, 'Daily', 256);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (11, 3, 1, 'Primary'), "
            "(12, 3, 2, 'Offsite');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName) VALUES (1, 'lib', 'Library 1');"
            "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaGroupId, LibraryId, Attributes, "
            "LocationType, "
            "LocationId, Location) VALUES (1, 'U1', 'TAPE01', 4, 1, 0, 2, 5, 'Rack A'), "
            "(2, 'U2', 'VAULT2', 4, 0, 8, 3, 7, 'Vault'), (3, 'U3', 'DSK003', 6, 1, 0, 0, 0, '');"
            "INSERT INTO archCopyMedia (copyId, streamNum, mediaId) VALUES (11, 1, 1), (11, 2, 2), (12, 1, "
            "3);"
            "INSERT INTO MMMediaSide (MediaId, SideNumber, StatusFlags) VALUES (1, 1, 1), (1, 2, 2);"
            "INSERT INTO MMVolume (VolumeId, SIDBStoreId, MediaId, CopyId, IsActive) VALUES "
            "(30, 0, 1, 11, 0), (31, 0, 1, 11, 1), (32, 0, 0, 11, 1);");
    }
    ~PolicyMedia() override { managers::clearForcedResults(); }

    // Sends the request to the handler given as the template argument and passes its return back
    // through result, so one helper serves all four replies.
    template <auto Handler>
    std::vector<evreply::Frame> ask(uint32_t user, const std::string& records, long long& result) {
        auto info = request(user, records);
        result = send<Handler>(*info);
        return replies(*info);
    }
};

}  // namespace

TEST_F(PolicyMedia, MediaOfACopyWithSidesLocationsAndTheSecondLibraryId) {
    // Medium 2's library is set to 0 first, so its library item has to fall back to another id.
    execSql("UPDATE MMMedia SET LibraryId = 0 WHERE MediaId = 2");
    long long result = 0;
    const auto frames =
        ask<&EvArchMgr::onMsgGetArchiveGroupCopyMedia>(kAdmin, "field 12 3\nfield 16 11\n", result);
    EXPECT_EQ(result, 2);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 8027u);
    const auto records = recordsOf(frames[0].items);
    ASSERT_EQ(records.size(), 2u);

    const auto& tape = records[0];
    // Tag 2252 appears twice, one item per side, in side order.
    EXPECT_EQ(tagsOf(tape), (std::vector<uint32_t>{8274, 8262, 9151, 2250, 2254, 2252, 2252, 2052}));
    // The text starts with library id 1 as four little-endian bytes, followed by the alias
    // 'Library 1'.
    EXPECT_EQ(textFrom(itemOf(tape, 8262), 0), std::string("\1\0\0\0Library 1", 13));
    const evreply::Item& group = itemOf(tape, 9151);
    // The group item reads media group 4, library 1, then -1.
    EXPECT_EQ(int32At(group, 0), 4);
    EXPECT_EQ(int32At(group, 4), 1);
    EXPECT_EQ(int32At(group, 8), -1);
    EXPECT_EQ(textFrom(itemOf(tape, 2250), 0), std::string("\1\0\0\0TAPE01", 10));
    const evreply::Item& location = itemOf(tape, 2254);
    // Location type 2, then its location id 5, then the location text from offset 8.
    EXPECT_EQ(int32At(location, 0), 2);
    EXPECT_EQ(int32At(location, 4), 5) << "the location id of its type";
    EXPECT_EQ(textFrom(location, 8), "Rack A");
    EXPECT_EQ(textFrom(tape[5], 0), std::string("\1\0\0\0Full", 8));
    EXPECT_EQ(textFrom(tape[6], 0), std::string("\2\0\0\0Read only", 13));

    const auto& vault = records[1];
    // A medium kept at a location has items 8085 and 8217 in place of the location and side items.
    // Its first item reads its Attributes, 8.
    EXPECT_EQ(tagsOf(vault), (std::vector<uint32_t>{8274, 8262, 9151, 8085, 8217, 2250, 2052}));
    EXPECT_EQ(int32At(vault[0]), 8);
    EXPECT_EQ(textFrom(itemOf(vault, 8262), 0), std::string("\7\0\0\0Vault", 9))
        << "no library: its second id";
    const evreply::Item& located = itemOf(vault, 8085);
    EXPECT_EQ(int32At(located), 7) << "the location id, not what the buffer held before";
    EXPECT_EQ(textFrom(located, 4), "Vault");
    EXPECT_EQ(textFrom(itemOf(vault, 8217), 0), "U2");
}

// DSK003, the only medium of copy 12, has no side rows. It gets one 2252 item with id 1 and the
// text 'Unknown'.
TEST_F(PolicyMedia, AMediumWithoutSidesIsUnknown) {
    long long result = 0;
    const auto frames =
        ask<&EvArchMgr::onMsgGetArchiveGroupCopyMedia>(kAdmin, "field 12 3\nfield 16 12\n", result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(textFrom(itemOf(frames.at(0).items, 2252), 0), std::string("\1\0\0\0Unknown", 11));
}

TEST_F(PolicyMedia, CopyPrecedenceLeavesOutThePrimaryWhenThePolicySaysSo) {
    long long result = 0;
    // Policy flags 256 (0x100) leave copy 11 out, so a single 8039 item is sent: copy id 12, copy
    // number 2, then the name from offset 8.
    auto frames = ask<&EvArchMgr::onMsgGetArchiveGroupCopyPrecedence>(kAdmin, "field 12 3\n", result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{8039, 2052}));
    const evreply::Item& copy = frames[0].items[0];
    EXPECT_EQ(int32At(copy, 0), 12);
    EXPECT_EQ(int32At(copy, 4), 2);
    EXPECT_EQ(textFrom(copy, 8), "Offsite");

    // With the flag cleared, both copies are listed and the result is 2.
    execSql("UPDATE archGroup SET flags = 0 WHERE id = 3");
    frames = ask<&EvArchMgr::onMsgGetArchiveGroupCopyPrecedence>(kAdmin, "field 12 3\n", result);
    EXPECT_EQ(result, 2);
}

TEST_F(PolicyMedia, ActiveVolumesWithTheirMedia) {
    long long result = 0;
    auto frames =
        ask<&EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes>(kAdmin, "field 12 3\nfield 16 11\n", result);
    EXPECT_EQ(result, 2);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{8044, 2250, 2052, 8044, 2250, 2052}));
    EXPECT_EQ(textFrom(frames[0].items[0], 0), std::string("\x1f\0\0\0Volume 31", 13));
    EXPECT_EQ(textFrom(frames[0].items[1], 0), std::string("\1\0\0\0TAPE01", 10));
    EXPECT_EQ(textFrom(frames[0].items[4], 0), std::string("\0\0\0\0Unknown", 11))
        << "a volume without media";

    frames =
        ask<&EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes>(kAdmin, "field 12 3\nfield 16 12\n", result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tagsOf(frames.at(0)), (std::vector<uint32_t>{2052})) << "no volume: one record end";
}

TEST_F(PolicyMedia, MediaOfEveryCopyEachInARecordOfItsOwn) {
    long long result = 0;
    // Result 1 here is not a media count: three media records come back.
    auto frames = ask<&EvArchMgr::onMsgGetArchiveGroupMedia>(kAdmin, "field 12 3\n", result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 8303u);
    const auto records = recordsOf(frames[0].items);
    ASSERT_EQ(records.size(), 3u);
    // The first record (TAPE01) names its copy at offset 4 of item 8304. The third (DSK003) starts
    // item 8304 with copy id 12, then 'Offsite'.
    EXPECT_EQ(tagsOf(records[0]), (std::vector<uint32_t>{8274, 8262, 2250, 2254, 8304, 2052}));
    EXPECT_EQ(textFrom(itemOf(records[0], 8304), 4), "Primary");
    EXPECT_EQ(tagsOf(records[1]), (std::vector<uint32_t>{8274, 8262, 2052}))
        << "kept at a location: closed too";
    EXPECT_EQ(textFrom(itemOf(records[2], 8304), 0), std::string("\x0c\0\0\0Offsite", 11));
}

TEST_F(PolicyMedia, ListsThatCannotBeReadAreLoggedAndTheirBegunReplyEndedEmpty) {
    struct Case {
        const char* force;  // an operation forced to fail, or ""
        const char* records;
        long long (*handler)(MessageInfo&);
        uint32_t replyId;
        long long result;
        const char* logged;
    };
    // An empty force string means nothing is forced. Policy 77 is not seeded, so its lists fail on
    // their own. The results differ by handler: 0, -1, -1, 1 and 1. In each case one frame with
    // the handler's reply id and no items is expected, together with the logged text. In the last
    // case copy 12's media read failure is logged, its media are left out, and the reply is still
    // 8303 with a result of 1.
    const Case cases[] = {
        {"ArchiveManagerKH::getMediaListByAGC", "field 12 3\nfield 16 12\n",
         &send<&EvArchMgr::onMsgGetArchiveGroupCopyMedia>, 8027, 0,
         "Failed to get the media of a copy of storage policy [3]."},
        {"", "field 12 77\n", &send<&EvArchMgr::onMsgGetArchiveGroupCopyPrecedence>, 8040, -1,
         "Failed to get the copy precedence of storage policy [77]."},
        {"ArchiveManagerKH::getActiveVolListForCopy", "field 12 3\nfield 16 11\n",
         &send<&EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes>, 8100, -1,
         "Get Copy [11] Active Volumes failed."},
        {"", "field 12 77\n", &send<&EvArchMgr::onMsgGetArchiveGroupMedia>, 8303, 1,
         "Failed to get the media of storage policy [77]."},
        // A copy whose media cannot be read is left out.
        {"ArchiveManagerKH::getMediaListByAGC", "field 12 3\n", &send<&EvArchMgr::onMsgGetArchiveGroupMedia>,
         8303, 1, "Unable to get media for archive group copy 12"},
    };
    for (const Case& c : cases) {
        // Clearing at the start of each case keeps the previous case's forced failure from
        // applying.
        managers::clearForcedResults();
        // Only the first character is tested to tell an operation name from the empty string.
        if (*c.force) managers::forceResult(c.force, 2);
        auto info = request(kAdmin, c.records);
        EXPECT_EQ(c.handler(*info), c.result) << c.logged;
        const auto frames = replies(*info);
        ASSERT_EQ(frames.size(), 1u) << c.logged;
        EXPECT_EQ(frames[0].replyId, c.replyId);
        EXPECT_TRUE(frames[0].items.empty()) << c.logged;
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

TEST_F(PolicyMedia, AUserWithoutRightsOnThePolicyGetsNoneOfItsMedia) {
    // The operator holds rights only on policy 2, 'Own'. Asking about policy 3 is refused. Naming
    // policy 2 together with copy 11, which belongs to policy 3, is refused too.
    execSql("INSERT INTO archGroup (id, name) VALUES (2, 'Own')");
    grantPolicyRights(kOperator, 2);
    struct Case {
        const char* records;
        long long (*handler)(MessageInfo&);
        uint32_t replyId;
    };
    const Case cases[] = {
        {"field 12 3\nfield 16 11\n", &send<&EvArchMgr::onMsgGetArchiveGroupCopyMedia>, 8027},
        {"field 12 2\nfield 16 11\n", &send<&EvArchMgr::onMsgGetArchiveGroupCopyMedia>, 8027},
        {"field 12 3\n", &send<&EvArchMgr::onMsgGetArchiveGroupCopyPrecedence>, 8040},
        {"field 12 2\nfield 16 11\n", &send<&EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes>, 8100},
        {"field 12 3\n", &send<&EvArchMgr::onMsgGetArchiveGroupMedia>, 8303},
    };
    for (const Case& c : cases) {
        auto info = request(kOperator, c.records);
        c.handler(*info);
        const auto frames = replies(*info);
        ASSERT_EQ(frames.size(), 1u) << c.replyId;
        EXPECT_EQ(frames[0].replyId, c.replyId);
        // Each handler answers under its own reply id with the lone error item.
        EXPECT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{evreply::kErrorItemTag})) << c.records;
    }
}
