// The media procedures: drive pools, the data paths of copies with their data-interface pairs, the copies
// that use a library, scale-out configuration and copies on Lumora libraries.
#include <gtest/gtest.h>

#include "Db/Proc/MMAddDataInterfacePairsWhileAddingDataPaths.h"
#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetZorozUdedesForScaleoutConfiguration.h"
#include "Db/Proc/MMIsCopyUsingLumoraLibrary.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2getArchGrpNCopyListByLibIdAndUserPermissions.h"
#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "MediaWorld.h"

using namespace world;

namespace {

using MediaProcs = MediaWorldTest;

// The expected values are those of pool 801 in the world. It sits on master pool 80, so its
// library is tapelib: type 1 with a bar code reader. Its host is client 21, ma2, with release 16,
// and its NDMP host is client 22, ndmp1.
TEST_F(MediaProcs, DrivePoolOfANasLibraryNamesItsNdmpHost) {
    MMS2GetDrivePoolInfo b(nullptr);
    b.setIsolationType(4);
    b.setValues(kNasPool);
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    const auto& r = *b.getDataPtr();
    EXPECT_EQ(std::make_tuple(r.o_libraryId, r.o_drivePoolType, r.o_hostClientId, r.o_ndmpHostClientId,
                              r.o_libraryType, r.o_BarCodeReaderPresent, r.o_hostClientReleaseId),
              std::make_tuple(kTapeLib, 3, kMa2, kNdmpHost, 1, 1, 16));
    EXPECT_STREQ(r.o_libraryName, "tapelib");
    EXPECT_STREQ(r.o_libraryAliasName, "TapeLib");
    EXPECT_STREQ(r.o_drivePoolName, "DP nas");
    EXPECT_STREQ(r.o_hostClientName, "ma2");
    EXPECT_STREQ(r.o_hostName, "ma2.example");
    EXPECT_STREQ(r.o_ndmpHostName, "ndmp1");
    EXPECT_STREQ(r.o_DrivePoolDescription, "filer pool");

    MMS2GetDrivePoolInfo unknown(nullptr);
    unknown.setValues(4242);
    // An unknown pool yields no row, and getOneRow returns 100 instead of 0.
    EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
}

// "data path:media agent:library type:device type:flag:client side/agent side" per row.
std::string dataPaths(int subclient, int copy, int client, int single) {
    // Runs the failover-config procedure for either a subclient or a copy, with an optional client
    // for interface pairs and the single flag. Every row is appended with a trailing space, so no
    // rows give "".
    MMS2getCopyFailOverConfig b(nullptr);
    b.setIsolationType(4);
    b.setValues(subclient, copy, client, single, 0);
    int rc = 0;
    std::string text;
    for (const auto& r : fetchAll(b, rc))
        text += std::to_string(r.o_DataPathId) + ":" + r.o_MAName + ":" + std::to_string(r.o_libType) + ":" +
                std::to_string(r.o_DeviceTypeId) + ":" + std::to_string(r.o_DataPathFlag) + ":" +
                r.o_clientInterface + "/" + r.o_zorozUdedeInterface + " ";
    // 100 is the code fetchAll ends on, including when no row came at all.
    EXPECT_EQ(rc, 100);
    return text;
}

TEST_F(MediaProcs, DataPathsOfACopyOrOfASubclient) {
    // Copy 11 has paths 1 and 2 on disk pool 700 of disklib, type 3: ma1 flagged 1 and ma2 flagged
    // 0. With client 0 both interfaces are empty.
    EXPECT_EQ(dataPaths(0, kDailyPrimary, 0, 0), "1:ma1:3:1:1:/ 2:ma2:3:1:0:/ ");
    // Single 1 returns only the flagged path; copy 12 has only path 3, on tapelib, type 1.
    EXPECT_EQ(dataPaths(0, kDailyOffsite, 0, 1), "3:ma2:1:0:1:/ ");
    // The subclient's rows are those of Weekly's copy 21, whose only path is 4, on client 20, ma1.
    EXPECT_EQ(dataPaths(kBetaDb, 0, 0, 0), "4:ma1:3:1:1:/ ");
    // Logs copy 31 has no data path, so the answer is empty.
    EXPECT_EQ(dataPaths(0, kLogsPrimary, 0, 1), "");
    // The default data path is the single row, whatever its id.
    execSql(
        "UPDATE MMDataPath SET Flag = 0 WHERE DataPathId = 1; UPDATE MMDataPath SET Flag = 1 WHERE "
        "DataPathId = 2");
    // After the flags are swapped, path 2 is the only row returned; the swap stays in effect for
    // the next check.
    EXPECT_EQ(dataPaths(0, kDailyPrimary, 0, 1), "2:ma2:3:1:1:/ ");
    // The pair of a client with a media agent, written either way round.
    execSql(
        "INSERT INTO APP_DataInterfacePair (srcClientId, srcInterface, destClientId, destInterface) VALUES "
        "(10, 'alpha-10g', 20, 'ma1-10g'), (21, 'ma2-bond', 10, 'alpha-bond')");
    // Alpha, client 10, pairs with ma1 through a row where alpha is the source and with ma2
    // through one where it is the destination. The client's interface comes first either way.
    EXPECT_EQ(dataPaths(0, kDailyPrimary, kAlpha, 0),
              "1:ma1:3:1:0:alpha-10g/ma1-10g 2:ma2:3:1:1:alpha-bond/ma2-bond ");
}

TEST_F(MediaProcs, DataPathRowOfADiskLibraryCarriesItsMountPathType) {
    MMS2getCopyFailOverConfig b(nullptr);
    // Weekly's copy 21 with single 1, whose one path 4 lies on cloud pool 900.
    b.setValues(0, kWeeklyPrimary, 0, 1, 0);
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    const auto& r = *b.getDataPtr();
    // Chunk and flush sizes come from data path 4 and mount path type 6 from cloudlib's mount
    // paths. o_hasNoData is 1 here but 0 for copy 12, which has job 1002.
    EXPECT_EQ(std::make_tuple(r.o_libId, r.o_drivePoolId, r.o_mountPathTypeId, r.o_ChunkSizeMB,
                              r.o_FlushBlockSizeKB, r.o_hasNoData),
              std::make_tuple(kCloudLib, kCloudPool, 6, 1024, 128, 1));
    // o_libName carries the alias CloudLib, not the name cloudlib.
    EXPECT_STREQ(r.o_libName, "CloudLib");
    EXPECT_STREQ(r.o_drivePoolName, "DP cloud");
    MMS2getCopyFailOverConfig tape(nullptr);
    tape.setValues(0, kDailyOffsite, 0, 1, 0);
    ASSERT_EQ(getOneRow(&tape, false, -1, 0), 0);
    // Tapelib has no mount path, hence type 0. Hardware compression and encryption are 1, as set
    // on data path 3.
    EXPECT_EQ(std::make_tuple(tape.getDataPtr()->o_mountPathTypeId, tape.getDataPtr()->o_HWCompression,
                              tape.getDataPtr()->o_HWEncryption, tape.getDataPtr()->o_hasNoData),
              std::make_tuple(0, 1, 1, 0));
}

TEST(ProcInputTexts, DataPathListIsExact) {
    // Needs no database. An empty list gives an empty element, and each id becomes a row element
    // with a space before "/>".
    EXPECT_EQ(newlyAddedDataPathsXml({}), "<NewlyAddedDataPaths></NewlyAddedDataPaths>");
    EXPECT_EQ(
        newlyAddedDataPathsXml({12, 13}),
        "<NewlyAddedDataPaths><row DataPathId=\"12\" /><row DataPathId=\"13\" /></NewlyAddedDataPaths>");
}

TEST_F(MediaProcs, NewDataPathsGetTheirInterfacePairsOnce) {
    auto add = [](const std::vector<int>& dataPaths) {
        MMAddDataInterfacePairsWhileAddingDataPaths b(nullptr);
        b.setValues(newlyAddedDataPathsXml(dataPaths).c_str());
        int rc = 0;
        std::string text;
        for (const auto& r : fetchAll(b, rc))
            text += std::to_string(r.sourceClientId) + ":" + r.sourceClientName + ":" +
                    r.sourceClientInterface + " - " + std::to_string(r.destClientId) + ":" +
                    r.destClientName + ":" + r.destClientInterface + ";";
        EXPECT_EQ(rc, 100);
        return text;
    };
    EXPECT_EQ(add({}), "");
    // Path 2 puts ma2, client 21, with ma1, client 20, the other media agent of copy 11, using
    // host names as interfaces. The pair is stored, as the count below shows.
    EXPECT_EQ(add({2}), "21:ma2:ma2.example - 20:ma1:ma1.example;");
    // Asking again with paths 1 and 2 makes no new pair, because the previous call already made
    // it.
    EXPECT_EQ(add({1, 2}), "");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_DataInterfacePair"), 1);
    // A copy with one media agent needs no pair.
    EXPECT_EQ(add({3}), "");
}

TEST_F(MediaProcs, CopiesOfALibraryAsTheUserMaySeeThem) {
    // Adds copy 13 to Daily and copy 22 to Weekly, both with data paths on disk pool 700 of
    // disklib. It gives user 2 rights on entity 2 of type 17 and on entity 13 of type 18.
    execSql(R"sql(
INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (13, 1, 3, 'Extra'), (22, 2, 2, 'Second');
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag) VALUES (6, 22, 700, 20, 1), (7, 13, 700, 21, 1);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 17, 2, 4), (2, 18, 13, 4);
)sql");
    auto copies = [](int library, int user) {
        MMS2getArchGrpNCopyListByLibIdAndUserPermissions b(nullptr);
        b.setIsolationType(4);
        b.setValues(library, user);
        int rc = 0;
        std::string text;
        for (const auto& r : fetchAll(b, rc))
            text += std::to_string(r.groupId) + ":" + r.groupName + "/" + std::to_string(r.copyId) + ":" +
                    r.copyName + " ";
        EXPECT_EQ(rc, 100);
        return text;
    };
    // The admin sees every copy with a data path on disklib, listed as policy and copy.
    EXPECT_EQ(copies(kDiskLib, kAdmin), "1:Daily/11:Primary 1:Daily/13:Extra 2:Weekly/22:Second ");
    // The operator gets only copies 13 and 22, the ones the inserted rights reach, and not copy
    // 11.
    EXPECT_EQ(copies(kDiskLib, kOperator), "1:Daily/13:Extra 2:Weekly/22:Second ");
    EXPECT_EQ(copies(kDiskLib, kVisitor), "");
    // Tapelib is used only by copy 12, through data path 3.
    EXPECT_EQ(copies(kTapeLib, kAdmin), "1:Daily/12:Offsite ");
    EXPECT_EQ(copies(4242, kAdmin), "");
}

TEST_F(MediaProcs, ScaleOutZorozUdedesAndControllerNodes) {
    // Gives ma1 two unconfigured disks and one configured, ma2 one unconfigured, and ndmp1 one
    // configured; user 2 gets a right on client 21. The storage pool's name contains a quote, and
    // device 1 has controllers on clients 20 and 21, device 2 on 20.
    execSql(R"sql(
INSERT INTO MMZorozUdedeDisk (ClientId, DiskName, IsConfigured) VALUES
  (20, '/dev/sdb', 0), (20, '/dev/sdc', 0), (20, '/dev/sdd', 1), (21, '/dev/sdb', 0), (22, '/dev/sdb', 1);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 11, 21, 8);
INSERT INTO MMSDSStoragePool (StoragePoolId, StoragePoolName, LibraryId, GDSPId) VALUES (1, 'pool''1', 7, 1);
INSERT INTO MMDevice (DeviceId) VALUES (1), (2);
INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (7100, 1), (7100, 2);
INSERT INTO MMDeviceController (DeviceControllerId, ClientId, DeviceId) VALUES (1, 20, 1), (2, 21, 1), (3, 20, 2);
)sql");
    auto zorozUdedes = [](int zonera, int user) {
        MMGetZorozUdedesForScaleoutConfiguration b(nullptr);
        b.setIsolationType(4);
        b.setValues(zonera, user);
        int rc = 0;
        std::string text;
        for (const auto& r : fetchAll(b, rc))
            text += std::to_string(r.o_ZorozUdedeId) + ":" + r.o_ZorozUdedeName + ":" +
                    std::to_string(r.o_NumberOfDisks) + ":" + r.o_ZorozUdedeDisplayName + " ";
        EXPECT_EQ(rc, 100);
        return text;
    };
    // Each client is counted by its unconfigured disks, 2 for ma1 and 1 for ma2, and ndmp1, whose
    // one disk is configured, is left out. An empty displayName falls back to the client name.
    EXPECT_EQ(zorozUdedes(2, kAdmin), "20:ma1:2:Media agent 1 21:ma2:1:ma2 ");
    // The operator sees only ma2, the client it was granted.
    EXPECT_EQ(zorozUdedes(2, kOperator), "21:ma2:1:ma2 ");
    EXPECT_EQ(zorozUdedes(3, kAdmin), "");
    EXPECT_EQ(zorozUdedes(0, kVisitor), "");

    auto nodes = [](const char* pool) {
        MMGetControllerNodesForScaleOut b(nullptr);
        b.setValues(pool);
        int rc = 0;
        std::string text;
        for (const auto& r : fetchAll(b, rc))
            text += std::to_string(r.clientId) + ":" + std::to_string(r.isDDBDiskConfigured) + ":" +
                    std::to_string(r.isNewlyAdded) + " ";
        EXPECT_EQ(rc, 100);
        return text;
    };
    // The name is matched with its quote intact. Client 20 appears once although it controls both
    // devices, and the same name without the quote matches nothing.
    EXPECT_EQ(nodes("pool'1"), "20:1:0 21:0:0 ");
    EXPECT_EQ(nodes("pool1"), "");
}

TEST_F(MediaProcs, CopiesUsingALumoraLibrary) {
    // Weekly's copy 21 lies on cloudlib through path 4, so both that copy and copy 0 for the whole
    // policy give 1. Daily's copies lie on disklib and tapelib. A Weekly copy paired with the
    // Daily policy also gives 0.
    for (auto [policy, copy, result] : {std::tuple{kWeekly, kWeeklyPrimary, 1}, std::tuple{kWeekly, 0, 1},
                                        std::tuple{kDaily, kDailyPrimary, 0}, std::tuple{kDaily, 0, 0},
                                        std::tuple{kDaily, kWeeklyPrimary, 0}}) {
        MMIsCopyUsingLumoraLibrary b(nullptr);
        b.setValues(policy, copy);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
        EXPECT_EQ(b.getDataPtr()->o_result, result) << policy << "/" << copy;
    }
}

}  // namespace
