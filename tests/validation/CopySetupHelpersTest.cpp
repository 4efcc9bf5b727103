// The disk data path of a copy of an IBM i VTL policy, the on-demand backup set of a SILO copy, the region
// map of a copy and the device folders of a library.
#include <gtest/gtest.h>

#include <string>

#include "ValidationWorld.h"
#include "managers/ForcedResults.h"
#include "messages/App/StoragePolicyCopyInfo.h"

namespace {

// No members of its own; the handler, log and SQL helpers used below come through ValidationTest.
class CopySetupHelpers : public ValidationTest {};

TEST_F(CopySetupHelpers, AnIbmCopyWithoutDataPathGetsADiskDataPath) {
    // Each case gives the ZorozUdede passed in, then the drive pool and ZorozUdede its one data
    // path must carry; for 104 the path names ZorozUdede 101, not 104.
    const struct {
        const char* name;
        int zorozUdede;
        int drivePool, pathZorozUdede;
    } cases[] = {
        {"the ZorozUdede's first disk drive pool", 102, 2, 102},
        {"a ZorozUdede without disk drive pools writes through the first one of any", 104, 1, 101},
    };
    for (const auto& c : cases) {
        xj::List<App::DataPathProperties> paths;
        ASSERT_TRUE(handler.addMagDataPathForIBM(12, c.zorozUdede, paths)) << c.name;
        ASSERT_EQ(paths.get().size(), 1u) << c.name;
        // The whole serialised path is compared: copy 12, add and enable set, and the chosen
        // ZorozUdede and drive pool.
        EXPECT_EQ(toText(paths.get()[0]),
                  "<DataPathProperties><copy copyId=\"12\"/><operation add=\"1\" enable=\"1\"/><zorozUdede "
                  "clientId=\"" +
                      std::to_string(c.pathZorozUdede) + "\"/><drivePool drivePoolId=\"" +
                      std::to_string(c.drivePool) + "\"/></DataPathProperties>")
            << c.name;
    }
}

TEST_F(CopySetupHelpers, WithoutAnyDiskDrivePoolTheIbmCopyIsRefused) {
    // Forces the result 7 for the drive pool list lookup, which the handler reports as 0x230006EC;
    // clearing it afterwards lets the rest of the test reach the tables.
    managers::forceResult("MMDrivePoolDB::getMagDrivePoolListByHostId", 7);
    xj::List<App::DataPathProperties> paths;
    EXPECT_FALSE(handler.addMagDataPathForIBM(12, 101, paths));
    EXPECT_EQ(handler.m_errorCode, 0x230006EC);
    managers::clearForcedResults();

    // No disk drive pool at all: refused, never a data path of drive pool 0.
    execSql("DELETE FROM MMDrivePool WHERE MasterPoolId IN (1, 3, 5, 6)");
    // With those drive pools deleted, both a ZorozUdede that had a disk drive pool and one that
    // fell back get 0x23000F61. A fresh handler per call means each code checked comes from its
    // own call.
    for (int zorozUdede : {101, 104}) {
        EvArchMgrXML fresh(0, nullptr);
        EXPECT_FALSE(fresh.addMagDataPathForIBM(12, zorozUdede, paths));
        EXPECT_EQ(fresh.m_errorCode, 0x23000F61);
        EXPECT_EQ(fresh.m_errorText, "") << "the response gives the catalogue text";
    }
    // The same list took all three refused calls and is still empty.
    EXPECT_TRUE(paths.get().empty());
}

TEST_F(CopySetupHelpers, TheOnDemandBackupSetOfASiloCopy) {
    execSql("INSERT INTO APP_Zonera (id, number, clientId) VALUES (2, 2, 2)");
    // Flags 524288 is 0x80000, the value the SILO cases of the copy validation test set.
    execSql("INSERT INTO archGroupCopy (id, archGroupId, name, flags) VALUES (3, 2, 'Silo', 524288)");
    int appId = 0;
    // appId receives the id of the new APP_Application row, the largest one, and that row points
    // at policy 2.
    ASSERT_TRUE(handler.createSiloBackupSet(2, 3, appId)) << handler.m_errorText;
    EXPECT_EQ(appId, queryInt("SELECT MAX(id) FROM APP_Application"));
    EXPECT_EQ(queryInt("SELECT dataArchGrpID FROM APP_Application WHERE id = " + std::to_string(appId)), 2);

    const struct {
        const char* name;
        int policy, copy;
        long long code;
    } refusals[] = {
        {"a copy that has its backup set already", 2, 3, 0x2300051D},
        {"a copy of another policy", 3, 3, 0x2300051E},
    };
    // Copy 3 of policy 2 now has its set, and policy 3 does not own copy 3; each refusal leaves
    // appId at its sentinel -7.
    for (const auto& r : refusals) {
        EvArchMgrXML fresh(0, nullptr);
        int untouched = -7;
        EXPECT_FALSE(fresh.createSiloBackupSet(r.policy, r.copy, untouched)) << r.name;
        EXPECT_EQ(fresh.m_errorCode, r.code) << r.name;
        EXPECT_EQ(untouched, -7) << r.name;
    }
}

TEST_F(CopySetupHelpers, TheRegionMapOfACopy) {
    execSql(
        "INSERT INTO App_CloudVendorRegion (Id, VendorId, RegionName) VALUES (1, 1, 'eu-west'), "
        "(2, 1, 'us-east')");
    auto copy = fromText<App::StoragePolicyCopyInfo>(
        "<StoragePolicyCopyInfo><dedupeStore><zorozUdedes><subStores><accessPath path=\"/ddb\" "
        "userName=\"svc\" "
        "password=\"s3cret\"/></subStores></zorozUdedes></dedupeStore><regionMap appId=\"1\" "
        "regionName=\"eu-west\"/>"
        "<regionMap appId=\"2\" regionId=\"2\"/></StoragePolicyCopyInfo>");
    App::StoragePolicyCopyInfo* description = &copy;
    // One entry names its region and one gives its id. Both resolve, so copy 2 maps app 1 to
    // eu-west's id 1 and app 2 to region 2.
    ASSERT_TRUE(handler.setCopyAppRegionMap(2, description)) << handler.m_errorText;
    EXPECT_EQ(
        queryText("SELECT group_concat(appId || ':' || regionId) FROM archCopyAppRegionMap WHERE copyId = 2"),
        "1:1,2:2");
    // The description is logged through the XML mask, so the access path's password and user name
    // do not appear.
    EXPECT_TRUE(log.contains("Copy App RegionMap XML ["));
    EXPECT_FALSE(log.contains("s3cret")) << "the logged description holds no path password";
    EXPECT_FALSE(log.contains("\"svc\"")) << "nor its user name";

    // Regions the server does not know: named in the text.
    copy.regionMap.add().regionName.set("moon-1");
    // edit().back() reaches the entry just added, so each unknown region gets its own app: moon-1
    // by name and 77 by id. The refusal's text lists both in the order they were added.
    copy.regionMap.edit().back().appId.set(3);
    copy.regionMap.add().regionId.set(77);
    copy.regionMap.edit().back().appId.set(4);
    EXPECT_FALSE(handler.setCopyAppRegionMap(2, description));
    EXPECT_EQ(handler.m_errorCode, 0x23000AF9);
    EXPECT_EQ(handler.m_errorText, "0x23000af9 [moon-1, 77]");

    EvArchMgrXML fresh(0, nullptr);
    // Copy 99 does not exist, which is a refusal distinct from the unknown regions; the fresh
    // handler keeps the earlier 0x23000AF9 out of the check.
    EXPECT_FALSE(fresh.setCopyAppRegionMap(99, description)) << "no such copy";
    EXPECT_EQ(fresh.m_errorCode, 0x23000AFA);
}

TEST_F(CopySetupHelpers, ALibraryWithADeviceInAFolder) {
    // Device 1 on mount path 1, controlled from ZorozUdede 101 in folder /srv/disk1.
    execSql("INSERT INTO MMDevice (DeviceId) VALUES (1)");
    execSql("INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (1, 1)");
    execSql(
        "INSERT INTO MMDeviceController (DeviceControllerId, ClientId, DeviceId, Folder) VALUES "
        "(1, 101, 1, '/srv/disk1')");
    // The folder is matched case-sensitively. libraryId is set whenever the alias names a library,
    // even when the folder does not match; an unknown alias leaves it at -7.
    const struct {
        const char* alias;
        const char* folder;
        bool found;
        int libraryId;  // -7: untouched
    } cases[] = {
        {"DiskLib", "/srv/disk1", true, 1},
        {"DiskLib", "/SRV/disk1", false, 1},
        {"TapeLib", "/srv/disk1", false, 2},
        {"NoSuchLib", "/srv/disk1", false, -7},
    };
    for (const auto& c : cases) {
        int libraryId = -7;
        EXPECT_EQ(handler.isLibraryAlreadyCreated(c.alias, c.folder, libraryId), c.found)
            << c.alias << c.folder;
        EXPECT_EQ(libraryId, c.libraryId) << c.alias << c.folder;
    }
}

}  // namespace
