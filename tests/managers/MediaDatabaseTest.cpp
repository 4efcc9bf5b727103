// The media-management database classes on a small media world: libraries, master and drive pools,
// drives, spare groups, an NDMP host, devices, mount paths, data paths and deduplication stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagerWorld.h"
#include "host/log/MMDebug.h"
#include "managers/IDXSIDBStoreDB.h"
#include "managers/MMDataPathDB.h"
#include "managers/MMDeviceDB.h"
#include "managers/MMDrivePoolDB.h"
#include "managers/MMLibraryDB.h"
#include "managers/MMMiscDB.h"
#include "managers/MMMountPathDB.h"
#include "managers/MMNDMPHostInfoDB.h"
#include "managers/MMSpareGroupDB.h"
#include "managers/MMVolumeDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "managers/TWMMDBDrivePool.h"
#include "managers/TWMMDBLibInfo.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "managers/TWMMlibInfo.h"

namespace {

// Fixture of a media world: libraries DiskLib 1, Tape 'A' 2 and CloudLib 3, each with one master
// pool (11, 12, 13); drive pools 21 to 24 hang off those for clients 5 and 6; NDMP pool 22 holds
// drives 81 to 83 and links host 41; a policy has copies Primary and Other, with data paths on
// Primary and deduplication stores on both.
class MediaDatabase : public ManagerWorld {
  protected:
    void SetUp() override {
        // The doubled quote is the SQL escape, so library 2's alias is Tape 'A'; its
        // ExtendedAttributes 33554432 is 0x2000000, the value read back later.
        execSql(
            "INSERT INTO MMLibrary (LibraryId, AliasName, LibraryTypeId, LibrarySubType, LibraryVendor, "
            "VTLType, "
            "ExtendedAttributes) VALUES (1, 'DiskLib', 3, 0, 'Generic', 0, 0), (2, 'Tape ''A''', 1, 0, "
            "'Generic', 4, "
            "33554432), (3, 'CloudLib', 3, 2, 'lumora', 0, 0);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (11, 1), (12, 2), (13, 3);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, MasterPoolId, ClientId, NDMPHostId, "
            "DrivePoolType, "
            "MaxDrivesToSwitch) VALUES (21, 'disk pool', 11, 5, 0, 0, 0), (22, 'ndmp pool', 12, 5, 41, 3, "
            "4), "
            "(23, 'cloud pool', 13, 6, 0, 0, 0), (24, 'tape pool', 12, 6, 0, 0, 2);"
            "INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES "
            "(81, 22, 'nrst0a', 7, 8), (82, 22, 'nrst1', 7, 0), (83, 22, 'nrst2a', 9, 8);"
            "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (32, 'second', 2), "
            "(31, 'first', 2), (33, 'disk', 1);"
            "INSERT INTO MMNDMPHost (NDMPHostId, HostName, ClientId, Vendor) VALUES (41, 'filer', 5, "
            "'NetApp');"
            "INSERT INTO MMDevice (DeviceId, DeviceName, LibraryId, DeviceTypeId) VALUES (52, 'second', 1, "
            "3), "
            "(51, 'first', 1, 59);"
            "INSERT INTO MMMountPath (MountPathId, MountPathName, LibraryId, Attribute) VALUES (61, '/mp1', "
            "1, 1), "
            "(62, '/mp2', 1, 0), (63, '/cloud', 3, 0);"
            "INSERT INTO clientProperties (clientId, versionInfo) VALUES (5, '16.20'), (6, 'unknown');");
        policy = makePolicy("Policy");
        copy = makeCopy(policy, "Primary");
        other = makeCopy(policy, "Other");
        makePrimary(policy, copy);
        const std::string c = std::to_string(copy);
        // Paths of Primary: 91 on NDMP pool 22 with spare group 31, 92 on disk pool 21 with Flag
        // 5, 93 on cloud pool 23, 94 on tape pool 24 with spare group 32; 92 is the only path
        // whose Flag is not 4, and the default lookups below expect it.
        execSql(
            "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, DataPathId) "
            "VALUES (" +
            c + ", 22, 5, 4, 31, 91), (" + c + ", 21, 5, 5, 0, 92), (" + c + ", 23, 6, 4, 0, 93), (" + c +
            ", 24, 6, 4, 32, 94)");
        // The copy's active store is the one its link marks with flag 4; the sealed one is only linked.
        execSql(
            "INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, flags, SealedTime) VALUES "
            "(71, 'sealed', 1, 1600000000), (72, 'active', 2, 0), (73, 'other', 4, 0);"
            "INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (" +
            c + ", 71, 0), (" + c + ", 72, 4), (" + std::to_string(other) +
            ", 73, 4);"
            "INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, FirstBackupTime) VALUES "
            "(72, 1, 0), (72, 2, 1700000000), (72, 3, 1750000000), (71, 4, 1500000000);"
            "INSERT INTO MMVolume (VolumeId, SIDBStoreId) VALUES (1, 71), (2, 72)");
    }

    // Debug log handed to every database class the tests build.
    MMDebug log;
    int policy = 0, copy = 0, other = 0;
};

// Reads one int member from each row through a pointer to member, keeping row order, so a
// comparison with a literal vector checks order as well as content.
template <class Row>
std::vector<int> idsOf(const std::vector<Row>& rows, int Row::*id) {
    std::vector<int> ids;
    for (const Row& row : rows) ids.push_back(row.*id);
    return ids;
}

}  // namespace

TEST_F(MediaDatabase, Libraries) {
    MMLibraryDB libraries(log);
    MMLibrary_t row;
    ASSERT_EQ(libraries.getInfo(2, row, nullptr), 0);
    EXPECT_EQ(row.VTLType, 4);
    EXPECT_EQ(row.ExtendedAttributes, 0x2000000);
    // The lowercase query finds Tape 'A', so the alias match ignores case and the quote inside the
    // name does not break it.
    ASSERT_EQ(libraries.getInfoByAliasName("tape 'a'", row, nullptr), 0);
    EXPECT_EQ(row.LibraryId, 2);
    ASSERT_EQ(libraries.getInfoByMasterPoolId(13, row, nullptr), 0);
    EXPECT_EQ(row.LibraryId, 3);
    ASSERT_EQ(libraries.getInfoByDrvPoolId(21, row, nullptr), 0);
    EXPECT_EQ(row.LibraryId, 1);

    // A missing row returns 100 and leaves 100 as the object's last database error.
    EXPECT_EQ(libraries.getInfo(404, row, nullptr), 100);
    EXPECT_EQ(libraries.getDBError(), 100);
    EXPECT_EQ(libraries.getInfoByAliasName("nothing", row, nullptr), 100);
    EXPECT_EQ(libraries.getInfoByDrvPoolId(404, row, nullptr), 100);

    // The return carries the answer: 0 for library 3, whose vendor is lumora, 1 for DiskLib, and
    // 100 when no library matches.
    EXPECT_EQ(libraries.isLumoraStorage(3, nullptr), 0);
    EXPECT_EQ(libraries.isLumoraStorage(1, nullptr), 1);
    EXPECT_EQ(libraries.isLumoraStorage(404, nullptr), 100);

    // The disk and cloud libraries of the copy, once each, in data path order.
    std::vector<MMLibrary_t> list;
    // Trace: paths 91 and 94 reach tape library 2 and are left out, 92 reaches library 1 through
    // pool 21 and master pool 11, and 93 reaches library 3; Other has no paths and gets an empty
    // list with 0, not 100.
    ASSERT_EQ(libraries.getMagLibListByCopyId(copy, list, nullptr), 0);
    EXPECT_EQ(idsOf(list, &MMLibrary_t::LibraryId), (std::vector<int>{1, 3}));
    ASSERT_EQ(libraries.getMagLibListByCopyId(other, list, nullptr), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(MediaDatabase, DataPaths) {
    MMDataPathDB paths(log);
    MMDataPath_t row;
    ASSERT_EQ(paths.getDefaultCandidate(copy, row, nullptr), 0);
    EXPECT_EQ(row.DataPathId, 92);
    ASSERT_EQ(paths.getInfoByDataPathId(91, row, nullptr), 0);
    EXPECT_EQ(row.SpareGroupId, 31);
    EXPECT_EQ(paths.getDefaultCandidate(other, row, nullptr), 100);
    char text[1024];
    // After the failed lookup on Other, the error text names the default data path.
    paths.getLastError(text, sizeof text);
    EXPECT_NE(std::string(text).find("default data path"), std::string::npos);

    int library = 0;
    // Library 1 is the library of path 92, the default candidate above; an unknown policy returns
    // 100.
    ASSERT_EQ(paths.getDefaultLibraryForSP(policy, library, nullptr), 0);
    EXPECT_EQ(library, 1);
    EXPECT_EQ(paths.getDefaultLibraryForSP(404, library, nullptr), 100);
}

TEST_F(MediaDatabase, DrivePoolsSpareGroupsAndNdmpHosts) {
    MMDrivePoolDB pools(log);
    MMDrivePool_t pool;
    ASSERT_EQ(pools.getInfo(22, pool, nullptr), 0);
    EXPECT_EQ(pool.NDMPHostId, 41);
    std::vector<MMDrivePool_t> list;
    ASSERT_EQ(pools.getListByNDMPHostId(41, list, nullptr), 0);
    EXPECT_EQ(idsOf(list, &MMDrivePool_t::DrivePoolId), (std::vector<int>{22}));
    // Client 5 owns pools 21 and 22, but only 21 sits in a type 3 library; across all clients 21
    // and 23 qualify, libraries 1 and 3 both having type 3.
    ASSERT_EQ(pools.getMagDrivePoolListByHostId(5, list, nullptr), 0);
    EXPECT_EQ(idsOf(list, &MMDrivePool_t::DrivePoolId), (std::vector<int>{21}));
    ASSERT_EQ(pools.getAllMagDrivePoolList(list, nullptr), 0);
    EXPECT_EQ(idsOf(list, &MMDrivePool_t::DrivePoolId), (std::vector<int>{21, 23}));
    // The failed call also empties the list, which held 21 and 23 before.
    EXPECT_EQ(pools.getMagDrivePoolListByHostId(404, list, nullptr), 100);
    EXPECT_EQ(pools.getDBError(), 100);
    EXPECT_TRUE(list.empty());

    MMSpareGroup_t group;
    ASSERT_EQ(MMSpareGroupDB(log).getInfo(33, group, nullptr), 0);
    EXPECT_EQ(group.LibraryId, 1);
    EXPECT_EQ(MMSpareGroupDB(log).getInfo(404, group, nullptr), 100);

    MMNDMPHostInfoDB hosts(log);
    MMNDMPHostInfo_t host;
    // Client 5 maps to host 41; client 6 has no NDMP host row, so 100.
    ASSERT_EQ(hosts.getInfoByClientId(5, host, nullptr), 0);
    EXPECT_EQ(host.ndmpHostId, 41);
    EXPECT_STREQ(host.hostName, "filer");
    ASSERT_EQ(hosts.getInfo(41, host, nullptr), 0);
    EXPECT_EQ(host.clientId, 5);
    EXPECT_EQ(hosts.getInfoByClientId(6, host, nullptr), 100);
}

TEST_F(MediaDatabase, DevicesMountPathsAndMediaAgentVersions) {
    MMDevice_t device;
    // Library 1 has devices 52 and 51; the test expects 51, named first, even though 52 was
    // inserted first.
    ASSERT_EQ(MMDeviceDB(log).getDeviceInfoFromLibraryId(1, device, nullptr), 0);
    EXPECT_EQ(device.deviceId, 51);
    EXPECT_STREQ(device.deviceName, "first");
    EXPECT_EQ(device.deviceType, 59);
    EXPECT_EQ(MMDeviceDB(log).getDeviceInfoFromLibraryId(2, device, nullptr), 100);

    MMMountPathDB mountPaths(log);
    std::vector<MMMountPath_t> list;
    int count = -1;
    // Library 1 owns mount paths 61 and 62, and /cloud belongs to library 3; a library with none
    // returns 0 and a zero count, not 100.
    ASSERT_EQ(mountPaths.getListForLibrary(1, list, count, nullptr), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(idsOf(list, &MMMountPath_t::MountPathId), (std::vector<int>{61, 62}));
    ASSERT_EQ(mountPaths.getListForLibrary(2, list, count, nullptr), 0);
    EXPECT_EQ(count, 0);

    MMMiscDB misc(log);
    int major = 0, minor = 0;
    // The version text '16.20' splits into 16 and 20; text that is not a version gives a nonzero
    // code, and a client with no row gives 100.
    ASSERT_EQ(misc.getMAVersionInfo(5, major, minor), 0);
    EXPECT_EQ(major, 16);
    EXPECT_EQ(minor, 20);
    EXPECT_NE(misc.getMAVersionInfo(6, major, minor), 0);
    EXPECT_EQ(misc.getMAVersionInfo(7, major, minor), 100);

    // The distributed-storage mark is one bit of the mount path's attributes.
    ASSERT_EQ(misc.setDistributedStorageForMountPath(61, 1), 0);
    // Setting adds 0x400 to the existing 1, and clearing removes only that bit; an unknown mount
    // path returns 100.
    EXPECT_EQ(queryInt("SELECT Attribute FROM MMMountPath WHERE MountPathId = 61"), 0x401);
    ASSERT_EQ(misc.setDistributedStorageForMountPath(61, 0), 0);
    EXPECT_EQ(queryInt("SELECT Attribute FROM MMMountPath WHERE MountPathId = 61"), 1);
    EXPECT_EQ(misc.setDistributedStorageForMountPath(404, 1), 100);

    ArchGroupCopy_t row;
    ASSERT_EQ(misc.getSPCopyInfo(copy, row, nullptr), 0);
    EXPECT_STREQ(row.name, "Primary");
}

TEST_F(MediaDatabase, ActiveDeduplicationStoresAndTheirVolumes) {
    IDXSIDBStoreDB stores(log);
    IdxSIDBStore_t store;
    // numSubStores counts store 72's three substores; the bare copy, with no link in
    // archCopySIDBStore, gets 100.
    ASSERT_EQ(stores.getActiveSIDBStoreInfoForCopy(copy, store, nullptr), 0);
    EXPECT_EQ(store.sidbStoreId, 72);
    EXPECT_STREQ(store.sidbStoreName, "active");
    EXPECT_EQ(store.flags, 2);
    EXPECT_EQ(store.numSubStores, 3);
    EXPECT_EQ(store.firstBackupTime, 1700000000);
    const int bare = makeCopy(policy, "Bare");
    EXPECT_EQ(stores.getActiveSIDBStoreInfoForCopy(bare, store, nullptr), 100);

    MMVolumeDB volumes(log);
    bool has = false;
    // Primary's active store 72 holds volume 2, Other's active store 73 holds none, and a copy
    // with no active store answers false with return 0 rather than 100.
    ASSERT_EQ(volumes.getHasVolumeForActiveStoresOfCopy(copy, has, nullptr), 0);
    EXPECT_TRUE(has);
    ASSERT_EQ(volumes.getHasVolumeForActiveStoresOfCopy(other, has, nullptr), 0);
    EXPECT_FALSE(has);
    ASSERT_EQ(volumes.getHasVolumeForActiveStoresOfCopy(bare, has, nullptr), 0);
    EXPECT_FALSE(has);
}

TEST_F(MediaDatabase, LibraryObjects) {
    TWMMlibInfo tape(2, 1);
    int type = 0;
    LibrarySubType subType = -1;
    ASSERT_EQ(tape.getLibraryTypes(type, subType), 0);
    EXPECT_EQ(type, 1);
    EXPECT_STREQ(tape.getLibAliasName(), "Tape 'A'");
    // Library 2 has spare groups 32 and 31, and the test expects 31, named first; library 3 has
    // none, giving -1.
    EXPECT_EQ(tape.getDefaultSpareGrp(), 31);
    EXPECT_EQ(TWMMlibInfo(3, 1).getDefaultSpareGrp(), -1);
    // A missing library fails getLibraryTypes, returns an empty alias and leaves error text naming
    // id 404.
    TWMMlibInfo missing(404, 1);
    EXPECT_NE(missing.getLibraryTypes(type, subType), 0);
    EXPECT_STREQ(missing.getLibAliasName(), "");
    char text[1024];
    missing.GetLastError(text, sizeof text);
    EXPECT_NE(std::string(text).find("404"), std::string::npos);

    bool cloud = false;
    // The return tells whether the lookup worked and cloud holds the answer: only the call naming
    // 3 as second argument, the library with subtype 2, yields true, and naming 404 makes the call
    // return false.
    EXPECT_TRUE(TWMMDBLibInfo::isCloudLibrary(3, 3, cloud));
    EXPECT_TRUE(cloud);
    EXPECT_TRUE(TWMMDBLibInfo::isCloudLibrary(3, 1, cloud));
    EXPECT_FALSE(cloud);
    EXPECT_TRUE(TWMMDBLibInfo::isCloudLibrary(1, 2, cloud));
    EXPECT_FALSE(cloud);
    EXPECT_FALSE(TWMMDBLibInfo::isCloudLibrary(3, 404, cloud, text, sizeof text));
}

TEST_F(MediaDatabase, DrivePoolObjects) {
    TWMMDBDrivePool reader;
    std::vector<MMDrivePoolInfo> list;
    int count = 0;
    // Client 6 owns pools 23 and 24; with 2 only tape pool 24 of library 2 comes back, and with 1
    // none does, client 6 having no pool in library 1.
    ASSERT_EQ(reader.getDrivePoolList(6, 2, list, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0].drivePoolId, 24);
    EXPECT_EQ(list[0].drivePoolName, "tape pool");
    ASSERT_EQ(reader.getDrivePoolList(6, 1, list, count), 0);
    EXPECT_EQ(count, 0);

    TWMMdrivePoolInfo pool(22, 1);
    // Pool 22 holds drives 81 to 83; media types 7, 7 and 9 come back as 7 and 9 once each, and
    // formats 8, 0 and 8 as 8 alone, so zero is left out.
    EXPECT_EQ(pool.getNumDrives(), 3);
    std::vector<int> values;
    ASSERT_TRUE(pool.getDesiredMediaType(values));
    EXPECT_EQ(values, (std::vector<int>{7, 9}));
    ASSERT_TRUE(pool.getRecordingFormats(values));
    EXPECT_EQ(values, (std::vector<int>{8}));
    EXPECT_STREQ(pool.getDrivePoolName(), "ndmp pool");
    int maxDrives = 0;
    ASSERT_EQ(pool.getMaxDrivesToSwitch(maxDrives), 0);
    EXPECT_EQ(maxDrives, 4);
    // Library 2 is reached through the pool's master pool 12.
    EXPECT_EQ(pool.getLibraryId(), 2);
    EXPECT_EQ(pool.getDrivePoolType(), 3);

    // Pool 21 has no drives, so 0 and no media types; a pool that does not exist gives -1 and a
    // failing max-drives read.
    TWMMdrivePoolInfo empty(21, 1);
    EXPECT_EQ(empty.getNumDrives(), 0);
    EXPECT_FALSE(empty.getDesiredMediaType(values));
    TWMMdrivePoolInfo missing(404, 1);
    EXPECT_EQ(missing.getNumDrives(), -1);
    EXPECT_NE(missing.getMaxDrivesToSwitch(maxDrives), 0);
}

TEST_F(MediaDatabase, FailoverListOfACopy) {
    TWMMDBCopyFailover failover;
    const int bare = makeCopy(policy, "Bare");
    int first = 0, second = 0, again = 0;
    ASSERT_EQ(failover.addCFCandidate(bare, 21, 5, 1, 0, false, first, 0, nullptr), 0);
    ASSERT_EQ(failover.addCFCandidate(bare, 24, 6, 5, 31, true, second, 1, nullptr), 0);
    // The new preferred path is the copy's only one; adding a path the copy has keeps it as it is.
    ASSERT_EQ(failover.addCFCandidate(bare, 21, 5, 12, 0, true, again, 0, nullptr), 0);
    EXPECT_EQ(again, first);
    std::vector<MMDataPath_t> list;
    int count = 0;
    ASSERT_EQ(failover.getCopyFailoverList(bare, list, count), 0);
    ASSERT_EQ(count, 2);
    // Adding the preferred path changed the first path's Flag from the 1 it was added with to 0,
    // while the preferred one keeps 5.
    EXPECT_EQ(list[0].Flag, 0);
    EXPECT_EQ(list[0].IsHardwareCompressed, 0);
    EXPECT_EQ(list[1].Flag, 5);
    EXPECT_EQ(list[1].UseHardwareEncryption, 1);
    EXPECT_EQ(queryInt("SELECT Flag FROM MMDataPath WHERE DataPathId = 92"), 5);  // other copies keep theirs

    // The spare group is part of the lookup key: the second path matches with 31 and gives 0 with
    // 32 until its spare group is updated to 32, after which it matches.
    EXPECT_EQ(failover.getDataPathId(bare, 24, 31, nullptr), second);
    EXPECT_EQ(failover.getDataPathId(bare, 24, 32, nullptr), 0);
    ASSERT_EQ(failover.updateCFSpareGroupIdByDPId(second, 32, nullptr), 0);
    EXPECT_EQ(failover.getDataPathId(bare, 24, 32, nullptr), second);
    // Updating a missing path or adding to a missing copy returns 100.
    EXPECT_EQ(failover.updateCFSpareGroupIdByDPId(404, 32, nullptr), 100);
    EXPECT_EQ(failover.addCFCandidate(404, 21, 5, 1, 0, false, again, 0, nullptr), 100);
}
