// The media of a storage policy due to be refreshed, grouped by media group, and how callers number them.
#include <ctime>

#include "Db/Proc/archToBeRefreshedMedia.h"
#include "ProcCall.h"

class MediaRefresh : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite");
        execSql(
            "INSERT INTO archCopyMediaRefreshProp (copyId, flags, daysAfterWritten) VALUES (11, 1, 30), "
            "(12, 0, 30)");
        execSql(
            "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName) VALUES (8, 'lib8', 'Vault Library')");
        // Media 1 to 4 in id order belong to the media groups 4, 7, 4, 4.
        execSql(
            "INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaGroupId, LibraryId, GuiAttributes, "
            "LocationType, LocationId, Location) VALUES (1, 'u1', 'A1', 4, 8, 2, 1, 3, 'Slot 3'), "
            "(2, 'u2', 'B1', 7, 8, 0, 0, 0, ''), (3, 'u3', 'A2', 4, 8, 0, 0, 0, ''), "
            "(4, 'u4', 'A3', 4, 8, 0, 0, 0, ''), (5, 'u5', 'C1', 4, 8, 0, 0, 0, '')");
        const long long old = std::time(nullptr) - 40 * 86400, recent = std::time(nullptr) - 86400;
        execSql(
            "INSERT INTO archCopyMedia (copyId, streamNum, mediaId, writtenTime, validDataBytes) VALUES "
            "(11, 1, 1, " +
            std::to_string(old) + ", 5000000000), (11, 1, 2, " + std::to_string(old) + ", 10), (11, 2, 3, " +
            std::to_string(old) + ", 20), (11, 2, 4, " + std::to_string(recent) + ", 30), (12, 1, 5, " +
            std::to_string(old) + ", 40)");
    }
};

TEST_F(MediaRefresh, DueMediaComeGroupedByMediaGroup) {
    auto answer = call<ArchToBeRefreshedMedia>(1, 0, 0);
    ASSERT_EQ(answer.rc, 100) << answer.error;
    std::string listed;
    MediaGroupNumbering numbering;
    for (const auto& r : answer.rows)
        listed += r.o_barCode + std::string("/") + std::to_string(r.o_mediaGroupId) + "/" +
                  std::to_string(numbering.next(r.o_mediaGroupId)) + " ";
    // A3 is too recent; C1 is on a copy whose refreshing is off.
    EXPECT_EQ(listed, "A1/4/1 A2/4/2 B1/7/1 ");
    const auto& r = answer.rows.at(0);
    EXPECT_EQ(r.o_policyId, 1);
    EXPECT_EQ(r.o_copyId, 11);
    EXPECT_STREQ(r.o_copyName, "Primary");
    EXPECT_EQ(r.o_streamNum, 1);
    EXPECT_EQ(r.o_mediaId, 1);
    EXPECT_STREQ(r.o_uniqueId, "u1");
    EXPECT_EQ(r.o_guiAttributes, 2);
    EXPECT_EQ(r.o_libraryId, 8);
    EXPECT_STREQ(r.o_libraryName, "Vault Library");
    EXPECT_EQ(r.o_locationType, 1);
    EXPECT_EQ(r.o_locationId, 3);
    EXPECT_STREQ(r.o_location, "Slot 3");
    EXPECT_EQ(r.o_validDataBytes, 5000000000LL);

    EXPECT_EQ(call<ArchToBeRefreshedMedia>(1, 11, 0).rows.size(), 3u);
    auto none = call<ArchToBeRefreshedMedia>(1, 12, 0);
    EXPECT_EQ(none.rc, 100);
    EXPECT_TRUE(none.rows.empty());
}

TEST(MediaGroupNumbers, RestartAtOneWheneverTheGroupChanges) {
    const struct {
        std::vector<int> groups;
        std::vector<int> numbers;
    } cases[] = {
        {{4, 4, 7, 4}, {1, 2, 1, 1}},
        {{0, 0, 5}, {1, 2, 1}},  // a first row of group 0 is still number 1
        {{}, {}},
    };
    for (const auto& c : cases) {
        MediaGroupNumbering numbering;
        std::vector<int> numbers;
        for (int g : c.groups) numbers.push_back(numbering.next(g));
        EXPECT_EQ(numbers, c.numbers);
    }
}
