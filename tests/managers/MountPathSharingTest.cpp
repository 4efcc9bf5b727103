// Sharing storage: a disk library's mount paths with every media agent of the library, and a storage
// pool's media agents with the clients of a client group.
#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>

#include "ManagerWorld.h"
#include "managers/ManagerResults.h"

namespace {

using Changes = std::map<int, std::list<std::pair<int, std::string>>>;

// Each test starts from two disk libraries. Library 1 holds mount paths 61 and 62, on devices 501
// and 502, which clients 5 and 6 control. Library 2 holds mount path 63 on device 503 of client 7
// and serves as the control that sharing library 1 must leave alone.
class MountPathSharing : public ManagerWorld {
  protected:
    void SetUp() override {
        execSql(
            "INSERT INTO MMLibrary (LibraryId, AliasName, LibraryTypeId) VALUES (1, 'DiskLib', 3), (2, "
            "'Other', 3);"
            "INSERT INTO MMMountPath (MountPathId, MountPathName, LibraryId) VALUES (61, '/mp1', 1), (62, "
            "'/mp2', 1), "
            "(63, '/other', 2);"
            "INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (61, 501), (62, 502), "
            "(63, 503);"
            "INSERT INTO MMDeviceController (ClientId, DeviceId) VALUES (5, 501), (6, 502), (7, 503)");
    }

    // A library id with zero policy and group selects the mount path sharing, and a policy with a
    // client group and library 0 selects the pool sharing. The remaining arguments are held fixed,
    // so the tests differ only in these three. The call returns 1 on success and 0 on a refusal.
    int share(int policy, int group, int library, int& error, std::string& text, std::string& name,
              Changes& changes) {
        return client.ShareZorozUdedesInStoragePool(policy, group, 0, "", 0, 1, false, error, text, name,
                                                    changes, nullptr, "", library);
    }

    // Renders the controller table as DeviceId:ClientId pairs, sorted by device and then client,
    // so one string comparison checks the whole table. The seeded state reads "501:5 502:6 503:7".
    std::string controllers() {
        return queryText(
            "SELECT group_concat(DeviceId || ':' || ClientId, ' ') FROM (SELECT * FROM MMDeviceController "
            "ORDER BY DeviceId, ClientId)");
    }
};

}  // namespace

TEST_F(MountPathSharing, EveryMediaAgentOfTheLibraryReachesEveryMountPath) {
    int error = -1;
    std::string text, name;
    Changes changes;
    ASSERT_EQ(share(0, 0, 1, error, text, name, changes), 1) << text;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(name, "DiskLib");
    // Clients 5 and 6 are the media agents of library 1, so each now controls both of its devices,
    // while device 503 of library 2 still has only client 7.
    EXPECT_EQ(controllers(), "501:5 501:6 502:5 502:6 503:7");
    // The map is keyed by mount path id and lists each added client with the path's name: path 61
    // gains client 6 and path 62 gains client 5.
    EXPECT_EQ(changes, (Changes{{61, {{6, "/mp1"}}}, {62, {{5, "/mp2"}}}}));

    // Shared already: nothing changes.
    ASSERT_EQ(share(0, 0, 1, error, text, name, changes), 1);
    // The map still held the first call's entries and the test does not clear it, so the call
    // itself replaces its output rather than appending to it.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(controllers(), "501:5 501:6 502:5 502:6 503:7");
}

TEST_F(MountPathSharing, AClientGroupIsAssociatedWithTheStoragePoolOnce) {
    const int pool = makePolicy("Pool");
    // Client 40 belongs to group 8, so only clients 30 and 31 of group 9 may appear in the
    // changes.
    execSql(
        "INSERT INTO APP_ClientGroup (id, name) VALUES (9, 'Laptops');"
        "INSERT INTO APP_ClientGroupAssoc (clientGroupId, clientId) VALUES (9, 31), (9, 30), (8, 40)");
    int error = -1;
    std::string text, name;
    Changes changes;
    ASSERT_EQ(share(pool, 9, 0, error, text, name, changes), 1) << text;
    EXPECT_EQ(name, "Pool");
    // Keyed by group id, with the clients in ascending id order even though 31 was inserted first,
    // each paired with the group's name.
    EXPECT_EQ(changes, (Changes{{9, {{30, "Laptops"}, {31, "Laptops"}}}}));
    // Sharing the same group a second time must not add a second association row for the pair.
    ASSERT_EQ(share(pool, 9, 0, error, text, name, changes), 1);
    EXPECT_EQ(
        queryText(
            "SELECT group_concat(storagePoolId || ':' || clientGroupId) FROM archStoragePoolClientGroup"),
        std::to_string(pool) + ":9");
}

TEST_F(MountPathSharing, RefusalsSayWhyAndShareNothing) {
    int error = 0;
    std::string text, name;
    Changes changes;
    // Library 404 does not exist, which is refused with an explanation in the text output.
    EXPECT_EQ(share(0, 0, 404, error, text, name, changes), 0);
    EXPECT_EQ(error, amresult::kInvalidArgument);
    EXPECT_FALSE(text.empty());
    text.clear();
    // Neither policy 404 nor group 9 exists in this test, and it is the missing policy that gets
    // reported.
    EXPECT_EQ(share(404, 9, 0, error, text, name, changes), 0);
    EXPECT_EQ(error, amresult::kPolicyNotFound);
    const int pool = makePolicy("Pool");
    EXPECT_EQ(share(pool, 404, 0, error, text, name, changes), 0);
    EXPECT_EQ(error, amresult::kInvalidArgument);
    // None of the three refusals wrote a pool association or a device controller.
    EXPECT_EQ(queryInt("SELECT count(*) FROM archStoragePoolClientGroup"), 0);
    EXPECT_EQ(controllers(), "501:5 502:6 503:7");
}
