// The maintenance helpers of copy configuration on the policy world's tables: the drive-pool fields of a
// copy about to be created, the copies that lack a primary copy's data paths, content indexing switched
// on for a policy, and the index utility asked of the clients of a policy's deduplication sub-stores.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "../policies/PolicyWorld.h"
#include "core/EvArchMgr.h"
#include "db/DBtable.h"
#include "managers/CopyRecords.h"

namespace {

class MaintenanceHelpers : public PolicyWorldTest {};

constexpr const char* kUtilityRuns =
    "SELECT clientId, directory, flag, value FROM ClientDirectoryMoves ORDER BY id";

TEST_F(MaintenanceHelpers, IndexUtilityRunsOnEverySubStoreClientOfTheDeduplicatedCopies) {
    execSql(
        "UPDATE archGroupCopy SET dedupeFlags = 262144 WHERE id = 1;"
        "INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (1, 1, 4);"
        "UPDATE IdxSIDBSubStore SET zoneraId = (SELECT zoneraId FROM IdxSIDBStore WHERE SIDBStoreId = 1);"
        "INSERT INTO simOperatingSystem (id, name, osId) VALUES (7, 'Linux', 19);"
        "UPDATE APP_Client SET simOperatingSystemId = 7 WHERE id = 102");
    EvArchMgr mgr;
    EXPECT_EQ(mgr.execIdxLblUtlForAG(3), 0);
    EXPECT_TRUE(rows(kUtilityRuns).empty()) << "policy 3 has no deduplicated copy";

    EXPECT_EQ(mgr.execIdxLblUtlForAG(2), 0);
    // Client id first, then the arguments, and the operating-system type; a client whose system cannot
    // be looked up gets type 0.
    EXPECT_EQ(rows(kUtilityRuns),
              (std::vector<std::string>{"102|-op updateicl -ict 2 -srcapid 1 -apathid 1|0|19",
                                        "101|-op updateicl -ict 2 -srcapid 2 -apathid 2|0|0"}));

    managers::forceResult("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy", 5);
    EXPECT_EQ(mgr.execIdxLblUtlForAG(2), -1);
    EXPECT_EQ(rows(kUtilityRuns).size(), 2u);
}

TEST_F(MaintenanceHelpers, CopyListNamesTheCopiesThatLackAMediaAgentsDataPath) {
    execSql("UPDATE archGroupCopy SET flags = 1024 WHERE id = 2");
    EvArchMgr mgr;
    std::string names = "Earlier\n";
    EXPECT_TRUE(mgr.GetCopyListForDataPathUpdate(1, {}, names));
    EXPECT_EQ(names, "Earlier\n");
    // The offsite copy writes through ma-south (102) only.
    EXPECT_TRUE(mgr.GetCopyListForDataPathUpdate(1, {101, 102}, names));
    EXPECT_EQ(names, "Earlier\nOffsite\n");
}

TEST_F(MaintenanceHelpers, ContentIndexingIsSwitchedOnWithTheFirstCloudOnly) {
    constexpr const char* kRules =
        "SELECT archGroupId, enabled, cloudId, setting9, setting10, setting12, setting17, createdHere FROM "
        "archContentIndexingProp";
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EnableContentIndexingForAG(2, &tran);
    EXPECT_TRUE(rows(kRules).empty());
    EXPECT_TRUE(log.contains("No cloudId received from the getCloudList function"));
    execSql("INSERT INTO ContentIndexingCloud (id, name) VALUES (5, 'first'), (9, 'second')");
    EnableContentIndexingForAG(2, &tran);
    EXPECT_EQ(tran.commitTran(false), 0);
    EXPECT_EQ(rows(kRules), std::vector<std::string>{"2|1|5|-1|1|1|51200|0"});
}

TEST_F(MaintenanceHelpers, DrivePoolFieldsOfACopyToBeCreated) {
    CreateArchGroupCopyArgs_t args;
    // A disk library: the media agent's first drive pool, which needs drives.
    EXPECT_EQ(updateDrivePoolScratchPoolInfo(args, 1, 101, 0, 9, 3), 0x2400004f);
    execSql(
        "INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES "
        "(1, 1, '/mnt/a', 12, 4), (2, 1, '/mnt/b', 13, 5)");
    args.hwCompression = true;
    EXPECT_EQ(updateDrivePoolScratchPoolInfo(args, 1, 101, 0, 9, 3), 0);
    EXPECT_EQ(args.drivePoolId, 1);
    EXPECT_EQ(args.mediaType, 12);
    EXPECT_EQ(args.recordingFormat, 4);
    EXPECT_EQ(args.spareGroupId, 0) << "a disk library's copy takes its spare group later";
    EXPECT_FALSE(args.hwCompression);
    // Another library type: the given pool and spare group; pool 0 reads no media.
    CreateArchGroupCopyArgs_t other;
    EXPECT_EQ(updateDrivePoolScratchPoolInfo(other, 1, 101, 0, 9, 1), 0);
    EXPECT_EQ(other.drivePoolId, 0);
    EXPECT_EQ(other.spareGroupId, 9);
    EXPECT_EQ(other.mediaType, 0);
}

// Every version number the names know, its neighbours that they do not, and the ends of the range.
TEST(VersionNames, NameEachKnownVersionAndNoOther) {
    const struct {
        unsigned long long version;
        const char* exchange;
        const char* sharePoint;
    } cases[] = {
        {6, "Exchange 55", "SharePoint unknown version"},
        {8, "Exchange 2000", "SharePoint unknown version"},
        {10, "Exchange 2003", "SharePoint unknown version"},
        {12, "Exchange 2007", "SharePoint unknown version"},
        {14, "Exchange 2010", "SharePoint unknown version"},
        {15, "Exchange 2013", "SharePoint unknown version"},
        {16, "Exchange 2016", "SharePoint unknown version"},
        {19, "Exchange 2019", "SharePoint unknown version"},
        {21, "Exchange unknown version", "SharePoint 2007"},
        {22, "Exchange unknown version", "SharePoint 2010"},
        {23, "Exchange unknown version", "SharePoint 2013"},
        {0, "Exchange unknown version", "SharePoint unknown version"},
        {7, "Exchange unknown version", "SharePoint unknown version"},
        {9, "Exchange unknown version", "SharePoint unknown version"},
        {11, "Exchange unknown version", "SharePoint unknown version"},
        {13, "Exchange unknown version", "SharePoint unknown version"},
        {17, "Exchange unknown version", "SharePoint unknown version"},
        {18, "Exchange unknown version", "SharePoint unknown version"},
        {20, "Exchange unknown version", "SharePoint unknown version"},
        {24, "Exchange unknown version", "SharePoint unknown version"},
        {(1ULL << 32) + 15, "Exchange unknown version", "SharePoint unknown version"},
        {~0ULL, "Exchange unknown version", "SharePoint unknown version"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetExchangeVersionStr(c.version), c.exchange) << c.version;
        EXPECT_STREQ(GetSharePointVersionStr(c.version), c.sharePoint) << c.version;
    }
}

}  // namespace
