// A copy's data path items as the copy properties and the subclient data path query add them.
#include <gtest/gtest.h>

#include <algorithm>

#include "QueryTest.h"

namespace {

// Each test builds on two data paths of copy 5 and reads back only the reply items that
// lookupCopyFailoverConfig adds for them.
class DataPathItems : public QueryTest {
  protected:
    // Copy 5 writes through a default path on a disk library (type 3) and has an alternate path on a tape
    // library (type 1).
    DataPathItems() {
        // Data path 1 (flag 7, priority 1) goes through drive pool 1 and host client 101 to the
        // disk library. Data path 2 (flag 6, priority 2) goes through pool 2 and host 102 to the
        // tape library. Only the disk library's master pool has a mount path.
        execSql(
            "INSERT INTO APP_Client (id, name, net_hostname) VALUES (101, 'ma-a', 'ma-a.lan'), "
            "(102, 'ma-b', 'ma-b.lan');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId) VALUES "
            "(1, 'disk', 'Disk 1', 3), (2, 'tape', 'Tape 2', 1);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1), (2, 2);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) "
            "VALUES "
            "(1, 'pool a', 10001, 101, 1), (2, 'pool b', 1, 102, 2);"
            "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (1, 'spares', 1), "
            "(2, 'scratch', 2);"
            "INSERT INTO MMMountPath (MountPathId, MountPathName, MountPathTypeId, MasterPoolId, LibraryId) "
            "VALUES (1, '/srv/a', 4, 1, 1);"
            "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, "
            "Priority, "
            "IsHardwareCompressed, ChunkSizeMB, FlushBlockSizeKB, UseHardwareEncryption) VALUES "
            "(1, 5, 1, 101, 7, 1, 1, 0, 4096, 64, 0), (2, 5, 2, 102, 6, 2, 2, 0, 2048, 256, 1);");
    }
    // Calls lookupCopyFailoverConfig on the manager given by itemsAddedBy, with every other
    // argument 0, and returns the items that call added. A clientId of 0 adds no interface pair
    // items.
    static std::vector<evreply::Item> pathItems(unsigned long copyId, unsigned long clientId,
                                                bool defaultOnly) {
        return itemsAddedBy(
            [&](EvArchMgr& mgr) { mgr.lookupCopyFailoverConfig(0, 0, copyId, clientId, 0, defaultOnly); });
    }
};

}  // namespace

TEST_F(DataPathItems, EveryPathShownTheDefaultAlsoNamedAndDiskPathsWithoutPoolNames) {
    const auto items = pathItems(5, 0, false);
    // The tape path's 17 tags are the disk path's 24 minus 8407, 2044, 2042, 8247, 8074, 2043 and
    // 2290. Both lists end with 9629, 9441 and 9142.
    const std::vector<uint32_t> defaultOnDisk = {9132, 2048, 9062, 2049, 9133, 9134, 8061, 8454,
                                                 8407, 8344, 9097, 2380, 9230, 9138, 9148, 2044,
                                                 2042, 8247, 8074, 2043, 2290, 9629, 9441, 9142};
    const std::vector<uint32_t> alternateOnTape = {9132, 2048, 9062, 2049, 9133, 9134, 8061, 8454, 8344,
                                                   9097, 2380, 9230, 9138, 9148, 9629, 9441, 9142};
    std::vector<uint32_t> expected = defaultOnDisk;
    expected.insert(expected.end(), alternateOnTape.begin(), alternateOnTape.end());
    ASSERT_EQ(tagsOf(items), expected);

    // The split at 24 is sound because the tag assertion above has already fixed the first path's
    // item count.
    const std::vector<evreply::Item> first(items.begin(), items.begin() + 24);
    const std::vector<evreply::Item> second(items.begin() + 24, items.end());
    // Text items here are read from offset 4, after a four-byte prefix. Item 2048 holds the name
    // of client 101, the path's host.
    EXPECT_EQ(textFrom(itemOf(first, 2048), 4), "ma-a");
    // The disk path answers N/A for both 8061 and 8454, although its drive pool and spare group
    // have names.
    EXPECT_EQ(textFrom(itemOf(first, 8061), 4), "N/A");
    EXPECT_EQ(textFrom(itemOf(first, 8454), 4), "N/A");
    EXPECT_EQ(int32At(itemOf(first, 8407)), 4);
    EXPECT_EQ(int32At(itemOf(first, 2380)), -1) << "no compression on a disk library";
    EXPECT_EQ(int32At(itemOf(first, 8344)), 7);
    // Read from offset 0, the value is four zero bytes followed by N/A.
    EXPECT_EQ(textFrom(itemOf(first, 8247), 0), std::string("\0\0\0\0N/A", 7));
    EXPECT_EQ(textFrom(itemOf(first, 8074), 4), "N/A");
    // This item carries two 32-bit values: pool 1's DrivePoolType 10001, then 0.
    const evreply::Item& poolType = itemOf(first, 2290);
    ASSERT_EQ(poolType.value.size(), 8u);
    EXPECT_EQ(int32At(poolType, 0), 10001);
    EXPECT_EQ(int32At(poolType, 4), 0);
    EXPECT_EQ(textFrom(itemOf(first, 9629), 0), std::string("\1\0\0\0Disk", 8));

    // The tape path takes these texts from its DrivePoolName and SpareGroupName.
    EXPECT_EQ(textFrom(itemOf(second, 8061), 4), "pool b");
    EXPECT_EQ(textFrom(itemOf(second, 8454), 4), "scratch");
    EXPECT_EQ(int32At(itemOf(second, 2380)), 0) << "a tape library keeps the stored 0";
    EXPECT_EQ(int32At(itemOf(second, 9230)), 1);
    EXPECT_EQ(textFrom(itemOf(second, 9629), 0), std::string("\0\0\0\0Tape", 8));
}

TEST_F(DataPathItems, DefaultPathsOnlyLeavesTheOthersTheirDeviceItemsAlone) {
    // With defaultOnly set, the first path still sends its 24 items. The other path sends only
    // 9629 and 9441, which gives 26 items in all.
    const auto items = pathItems(5, 0, true);
    ASSERT_EQ(items.size(), 24u + 2u);
    EXPECT_EQ(items[24].tag, 9629u);
    EXPECT_EQ(items[25].tag, 9441u);
}

TEST_F(DataPathItems, AClientAddsTheInterfacePairOfEachShownPath) {
    // Pair 1 runs from client 201 to client 101, which hosts the disk path.
    execSql(
        "INSERT INTO APP_Client (id, name) VALUES (201, 'fileserver');"
        "INSERT INTO APP_DataInterfacePair (id, srcClientId, srcInterface, destClientId, destInterface) "
        "VALUES (1, 201, 'fs-backnet', 101, 'ma-a-backnet')");
    const auto items = pathItems(5, 201, false);
    // The first 9142 closes the first path, so the slice holds that path's items without this tag.
    const auto end =
        std::find_if(items.begin(), items.end(), [](const evreply::Item& i) { return i.tag == 9142; });
    const std::vector<evreply::Item> first(items.begin(), end);
    // Without a client, the first path has 23 items before 9142. The pair adds 2370 and 2371,
    // which gives 25.
    EXPECT_EQ(first.size(), 25u);
    // Each interface item, read whole from offset 0, holds a four-byte prefix before the interface
    // name.
    EXPECT_EQ(textFrom(itemOf(first, 2370), 0), std::string("\xc9\0\0\0fs-backnet", 14));
    EXPECT_EQ(textFrom(itemOf(first, 2371), 0), std::string("\x65\0\0\0ma-a-backnet", 16));

    // A copy without data paths adds nothing.
    EXPECT_TRUE(pathItems(6, 0, false).empty());
}
