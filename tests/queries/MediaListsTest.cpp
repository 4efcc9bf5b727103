// Media of a policy or copy: uncopied media (8426, 8428), media to refresh (9437, 9439), the archive check's
// media (1124) and the data paths of a subclient's client (1112).
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// Fixture for the media-list handlers. Each test sends a request through ask and checks the reply
// frames' item tags and values.
class MediaLists : public QueryTest {
  protected:
    MediaLists() {
        // The media rows below build on the policies and copies that seedPolicyWorld adds.
        seedPolicyWorld();
        // Copy 1 wrote media 1 and 2, copy 3 media 3; copy 2 still has job data to copy from copy 1.
        execSql(
            "INSERT INTO MMLibrary (LibraryId, LibraryName) VALUES (2, 'Lib1');"
            "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaGroupId, LibraryId, Attributes, "
            "GuiAttributes, "
            "LocationType, LocationId, Location) VALUES "
            "(1, 'V_1', 'DSK001', 5, 1, 0, 0, 1, 0, ''), (2, 'V_2', 'TAPE02', 5, 2, 8, 16, 2, 7, 'Vault'), "
            "(3, 'V_3', 'DSK003', 7, 1, 0, 0, 1, 0, '');"
            "INSERT INTO archCopyMedia (copyId, streamNum, mediaId, writtenTime, validDataBytes) VALUES "
            "(1, 1, 1, 1000, 100), (1, 2, 2, 1000, 200), (3, 1, 3, 1000, 300);"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1, 1, 2, 2, "
            "101)");
    }
    // Clears any result forced through managers::forceResult, so that a forced failure cannot
    // reach the next test.
    void TearDown() override { managers::clearForcedResults(); }

    // Builds a request for user from the field records and runs Handler on it. It keeps the
    // handler's return value in result and returns the reply frames.
    template <auto Handler>
    std::vector<evreply::Frame> ask(const std::string& records, uint32_t user = kAdmin) {
        auto info = request(user, records);
        result = send<Handler>(*info);
        return replies(*info);
    }
    // Holds the return value of the last handler run through ask. The archive check tests read it.
    long long result = 0;
};

// Item tags of one media record that has no location item. Item 2052 closes each record, so a
// reply with no media holds only 2052.
const std::vector<uint32_t> kMediaRecord = {8274, 2250, 8217, 2254, 9151, 8015, 8262, 4160, 2052};

}  // namespace

TEST_F(MediaLists, UncopiedMediaAreTheSourceCopysMediaWhileDataIsToBeCopied) {
    const auto policyWide = ask<&EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList>("field 12 2\n");
    ASSERT_EQ(policyWide.size(), 1u);
    EXPECT_EQ(policyWide[0].replyId, 8426u);
    // Policy 2's uncopied media are copy 1's media 1 and 2, in that order. Medium 3 belongs to
    // copy 3 and is left out.
    std::vector<uint32_t> expected = kMediaRecord;
    // Medium 2 is kept at a location (attribute 0x8): its location follows the attributes.
    expected.insert(expected.end(), {8274, 8085, 2250, 8217, 2254, 9151, 8015, 8262, 4160, 2052});
    ASSERT_EQ(tagsOf(policyWide[0]), expected);
    // The first record fills items 0 to 8, so the kept medium's record starts at index 9.
    const auto kept = recordFrom(policyWide[0], 8274, kMediaRecord.size());
    // The location item holds LocationId 7 at offset 0, then the Location text.
    EXPECT_EQ(int32At(itemOf(kept, 8085)), 7);
    EXPECT_EQ(textFrom(itemOf(kept, 8085), 4), "Vault");
    EXPECT_EQ(textFrom(itemOf(kept, 2250), 4), "TAPE02");
    EXPECT_EQ(textFrom(itemOf(kept, 8015), 4), "Primary") << "the medium's own copy";
    // Item 2254 packs LocationType 2, then LocationId 7 at offset 4, then the Location text at
    // offset 8.
    EXPECT_EQ(int32At(itemOf(kept, 2254)), 2);
    EXPECT_EQ(int32At(itemOf(kept, 2254), 4), 7);
    EXPECT_EQ(textFrom(itemOf(kept, 2254), 8), "Vault");
    // Item 4160 is a 64-bit value: medium 2's validDataBytes.
    EXPECT_EQ(int64At(itemOf(kept, 4160)), 200);

    // Copy 4 has nothing to copy: a single record end.
    const auto none = ask<&EvArchMgr::onMsgGetArchiveGroupCopyUncopiedMediaList>("field 12 3\nfield 16 4\n");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].replyId, 8428u);
    EXPECT_EQ(tagsOf(none[0]), std::vector<uint32_t>({2052}));
}

TEST_F(MediaLists, AFailedUncopiedMediaLookupSendsNoItemAtAll) {
    // getUncopiedMedia is forced to fail with code 2. The frame then carries no item, not even a
    // record end, and the code is logged.
    managers::forceResult("ArchiveManagerKH::getUncopiedMedia", 2);
    const auto frames = ask<&EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList>("field 12 2\n");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].items.empty());
    EXPECT_TRUE(log.contains(catalogueText(0x4100003e, 2LL)));
}

TEST_F(MediaLists, RefreshPositionRestartsWhenTheMediaGroupChanges) {
    // Copies 1 and 3 get refresh properties. Moving copy 3 into policy 2 adds medium 3, whose
    // media group 7 differs from group 5 of media 1 and 2.
    execSql(
        "INSERT INTO archCopyMediaRefreshProp (copyId, flags, daysAfterWritten) VALUES (1, 1, 1), (3, 1, 1)");
    execSql("UPDATE archGroupCopy SET archGroupId = 2 WHERE id = 3");
    // Media groups 5, 5, 7 in this order.
    const auto frames = ask<&EvArchMgr::onMsgGetArchiveGroupMediaForRefreshing>("field 12 2\n");
    ASSERT_EQ(frames.size(), 1u);
    std::vector<std::pair<int32_t, int32_t>> groups;
    // recordFrom returns the record that starts at index at, so adding its size moves on to the
    // next record.
    for (size_t at = 0; at < frames[0].items.size();) {
        const auto record = recordFrom(frames[0], 8274, at);
        at += record.size();
        // Item 9151 holds the media group at offset 0 and a position at offset 8. The position
        // counts 1, 2 within group 5 and restarts at 1 for group 7.
        groups.emplace_back(int32At(itemOf(record, 9151)), int32At(itemOf(record, 9151), 8));
        std::vector<uint32_t> tags;
        for (const evreply::Item& item : record) tags.push_back(item.tag);
        EXPECT_EQ(tags, kMediaRecord) << "no location item in this list";
    }
    EXPECT_EQ(groups, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {5, 2}, {7, 1}}));

    // Copy 4 of policy 3 has nothing to refresh, so the reply holds only the record end.
    const auto none = ask<&EvArchMgr::onMsgGetArchiveGroupCopyMediaForRefreshing>("field 12 3\nfield 16 4\n");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(tagsOf(none[0]), std::vector<uint32_t>({2052}));
}

TEST_F(MediaLists, ArchiveCheckSendsEachMediumOnceNamedByWhereItIsKept) {
    // Copy 2 also holds medium 1.
    execSql(
        "INSERT INTO archCopyMedia (copyId, streamNum, mediaId, writtenTime, validDataBytes) VALUES (2, 1, "
        "1, 0, 0)");
    const auto frames = ask<&EvArchMgr::onMsgGetMediaListForArchiveCheck>("field 12 2\nfield 16 0\n");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 1124u);
    // Media 1 and 2 give one 2250 item each, and medium 1 is not repeated for copy 2. A single
    // 2052 ends the list.
    ASSERT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({2250, 2250, 2052}));
    EXPECT_EQ(textFrom(frames[0].items[0], 4), "DSK001");
    // Medium 2 is kept at a location, so it is named by its library's name with the location in
    // parentheses instead of by its barcode.
    EXPECT_EQ(textFrom(frames[0].items[1], 4), "Lib1(Vault)");
    EXPECT_EQ(result, 1);
}

TEST_F(MediaLists, ArchiveCheckFailuresReturnFalse) {
    // getArchGroupCopyList is forced to fail with code 5. The frame then holds only the error
    // item, with that code and a text naming policy 2, and the handler returns 0.
    managers::forceResult("ArchiveManagerKH::getArchGroupCopyList", 5);
    auto frames = ask<&EvArchMgr::onMsgGetMediaListForArchiveCheck>("field 12 2\nfield 16 0\n");
    // Cleared here so that the second request reads the copy list and fails only at
    // getMediaListByAGC.
    managers::clearForcedResults();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({evreply::kErrorItemTag}));
    EXPECT_EQ(int32At(frames[0].items[0]), 5);
    EXPECT_EQ(textFrom(frames[0].items[0], 4), "Get Archive Group [2] Copy list failed.");
    EXPECT_EQ(result, 0);

    managers::forceResult("ArchiveManagerKH::getMediaListByAGC", 2);
    frames = ask<&EvArchMgr::onMsgGetMediaListForArchiveCheck>("field 12 2\nfield 16 2\n");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].items.empty()) << "no closing record end";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(log.contains(catalogueText(0x4100003e, 2LL)));
}

TEST_F(MediaLists, DataPathsOfASubclientEndWithOneRecordEnd) {
    const auto frames =
        ask<&EvArchMgr::onMsgGetDataPathsForSubClient>("field 12 0\nfield 16 201\nfield 20 0\n");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 1112u);
    ASSERT_FALSE(frames[0].items.empty());
    // The list ends with exactly one 2052 item.
    EXPECT_EQ(frames[0].items.back().tag, 2052u);

    // The operator's request is answered with the error item alone.
    const auto refused = ask<&EvArchMgr::onMsgGetDataPathsForSubClient>("field 16 201\n", kOperator);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(tagsOf(refused[0]), std::vector<uint32_t>({evreply::kErrorItemTag}));
}

TEST_F(MediaLists, EveryListAnswersOnlyAUserWhoSeesThePolicy) {
    // The operator sees only policy 3. Every request below names policy 2 or one of its copies, so
    // each list is refused.
    grantPolicyRights(kOperator, 3);
    const auto lists = {
        ask<&EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList>("field 12 2\n", kOperator),
        ask<&EvArchMgr::onMsgGetArchiveGroupCopyUncopiedMediaList>("field 12 3\nfield 16 2\n", kOperator),
        ask<&EvArchMgr::onMsgGetArchiveGroupMediaForRefreshing>("field 12 2\n", kOperator),
        ask<&EvArchMgr::onMsgGetArchiveGroupCopyMediaForRefreshing>("field 12 2\nfield 16 1\n", kOperator),
        ask<&EvArchMgr::onMsgGetMediaListForArchiveCheck>("field 12 2\n", kOperator),
    };
    for (const auto& frames : lists) {
        ASSERT_EQ(frames.size(), 1u);
        // The reply id in the failure message tells which list failed.
        EXPECT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({evreply::kErrorItemTag})) << frames[0].replyId;
    }
}
