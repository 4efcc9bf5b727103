// Destination volumes of cluster snapshot copies on the simulated cluster "cluster1" (vservers vs1 and vs2)
// behind the clustered DFM server "dfm-c": what a creation leaves (size, permissions, mount, the export to
// the copy's media agents), the clean-up after each failing step, removal, and the vserver move of a
// cluster's primary snapshot copy.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "ClusterPrimaryCopy.h"
#include "DatabaseReaders.h"
#include "IsolatedHostFiles.h"
#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "core/EvArchMgr.h"
#include "db/DBtable.h"
#include "db/DbConnection.h"
#include "host/log/EvLogCapture.h"
#include "managers/ForcedResults.h"
#include "peers/ManageONTAPDFMBase.h"
#include "peers/OntapClusters.h"

namespace {

using clustercopy::kGiB;
using clustercopy::kNewVolume;
using clustercopy::kOldVolume;
// The array password the rows are written with. The create and delete tests check that the log
// never contains it.
const char* const kArraySecret = "vs'secret";

// Policy 2's primary snapshot copy 1 (media agents ma-north and ma-south) is node 31 of relation 1 on the
// DFM server of control host 6; its volume lives on vserver vs1 (array host 20) of cluster1, whose vs2 is
// array host 21. Host 22 is a file server of its own. Aggregate aggr1 has 100 GiB free.
class DestinationVolumeTest : public DbTest {
  protected:
    // Copy 2, 'No agents', gets no MMDataPath row, so it has no media agent. Paths 1 and 3 both
    // lead to client 101, so copy 1's agents are the two clients ma-north and ma-south.
    DestinationVolumeTest() {
        clustercopy::writeRows(kArraySecret);
        execSql(
            "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMArrayId, SMHostIP, SMHostUserName, "
            "SMHostPassword, SMHostOption, ClientId) VALUES (22, 'cluster1', '', '10.0.0.1', 'vsadmin', '" +
            clustercopy::enciphered(kArraySecret) + "', 0, 0)");
        execSql(R"(
            INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES
                (2, 2, 2, 0, 'manager.lan', 0, 0);
            INSERT INTO APP_Client (id, name, net_hostname) VALUES
                (101, 'ma-north', 'ma-north.lan'), (102, 'ma-south', 'ma-south.lan');
            INSERT INTO archGroup (id, defaultCopy, defaultSnapCopy, name, flags) VALUES (2, 1, 1, 'Snaps', 0);
            INSERT INTO archGroupCopy (id, archGroupId, copy, name, isSnapCopy, sourceCopyId) VALUES
                (1, 2, 1, 'Primary snap', 1, 0), (2, 2, 2, 'No agents', 1, 1);
            INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId) VALUES
                (1, 1, 1, 101), (2, 1, 2, 102), (3, 1, 3, 101);
        )");
        // The simulators are emptied first so that no server or cluster from an earlier test is
        // found under the same name.
        dfmsim::clearServers();
        dfm = clustercopy::dfmServer();
        dfmsim::setServer("dfm-c", dfm);
        ontapsim::clearClusters();
        cluster = clustercopy::clusterWithOldVolume(kArraySecret);
        // These are two mirrors on vs2. Only the first belongs to vs2's root volume, and it is the
        // only one a creation updates.
        cluster.mirrors = {{"vs2", "vs2_root", "vs2_root_m1", 0}, {"vs2", "other", "other_m1", 0}};
        ontapsim::setCluster("cluster1", cluster);
    }
    // Simulator state and forced results are cleared here so that they do not carry over into the
    // next test.
    ~DestinationVolumeTest() override {
        dfmsim::clearServers();
        ontapsim::clearClusters();
        managers::clearForcedResults();
    }

    // Tests edit the dfm or cluster members and then call this to hand the edited state to the
    // simulators.
    void restate() {
        dfmsim::setServer("dfm-c", dfm);
        ontapsim::setCluster("cluster1", cluster);
    }
    // Returns the cluster's current state by value. Pointers from volumeOf() point into that
    // value, so tests keep it in a local while they use them.
    static ontapsim::Cluster now() { return ontapsim::clusterState("cluster1"); }
    // Returns the first volume with that exact name, or nullptr when there is none.
    static const ontapsim::Volume* volumeOf(const ontapsim::Cluster& state, const std::string& name) {
        for (const ontapsim::Volume& volume : state.volumes)
            if (volume.name == name) return &volume;
        return nullptr;
    }
    // Creates "copy_1 vol" (normalised to copy_1_vol) on vs2 for copy `copyId`.
    bool create(std::string& error, int& code, int copyId = 1, std::vector<ResourcePoolInfo> pools = {{}}) {
        // dfmType is passed by reference to getInstance().
        int dfmType = 2;
        std::unique_ptr<ManageONTAPDFMBase> client(
            ManageONTAPDFMBase::getInstance("dfm-c", "admin", "dfm-pw", -123456, dfmType, true, 0));
        EXPECT_TRUE(client);
        // The name with a space goes in by reference. CreateDestinationVolumeNOSB rewrites it in
        // place, and the tests then read the member.
        volume = "copy_1 vol";
        EvArchMgr mgr;
        // The default pools argument holds one default-built ResourcePoolInfo. An empty vector is
        // refused before anything is made (see RefusedBeforeAnythingIsMade).
        return mgr.CreateDestinationVolumeNOSB(volume, "vs2", pools, client.get(), error, code, copyId);
    }
    bool updateCopy(bool remove, const std::string& vserver, std::string& error, int& code) {
        EvArchMgr mgr;
        std::vector<std::string> pools{"pool-b", "pool'c"};  // a quote is stored as it is
        // Node 1 is updated with no caller's transaction (nullptr). The pools are stored joined by
        // ';', as in "pool-b;pool'c".
        return mgr.UpdateStorageServiceNode(1, remove, "", pools, error, code, true, vserver, nullptr);
    }
    // Moves copy 1 to vs2 (pools "pool-b") on `tran`, which it starts: the old volume is left to the end of
    // the transaction.
    static bool moveOnTransaction(EvArchMgr& mgr, DBtran& tran, std::string& error) {
        // A nonzero result from startTran() ends the move before anything is done. After this
        // returns, the caller must commit or roll back and then call finishVolumeMoves() or
        // undoVolumeMoves().
        if (tran.startTran() != 0) return false;
        std::vector<std::string> pools{"pool-b"};
        int code = 0;
        return mgr.UpdateStorageServiceNode(1, false, "", pools, error, code, true, "vs2", &tran);
    }
    // Rows of the four relation tables in one list. Tests compare it before and after a move to
    // show nothing changed.
    static std::vector<std::string> relationRows() {
        std::vector<std::string> all;
        for (const char* sql : {"SELECT * FROM SMRelation", "SELECT * FROM SMRelationNode",
                                "SELECT * FROM SMRelationNodeInfo", "SELECT * FROM SMCopyToRelationMap"})
            for (const std::string& row : queryRows(sql)) all.push_back(row);
        return all;
    }

    IsolatedHostFiles files{std::string("0x00000001\t0\tunused\n")};
    EvLogCapture log;
    dfmsim::DfmServer dfm;
    ontapsim::Cluster cluster;
    // The name create() passed, as the create left it.
    std::string volume;
};

TEST_F(DestinationVolumeTest, VolumeIsGrownToTheAggregateMountedAndExportedToTheMediaAgentsOnly) {
    std::string error;
    int code = 0;
    ASSERT_TRUE(create(error, code)) << error;
    EXPECT_EQ(volume, "copy_1_vol");
    const ontapsim::Cluster state = now();
    const ontapsim::Volume* made = volumeOf(state, "copy_1_vol");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->vserver, "vs2");
    // The size follows the aggregate rule traced here: 100 GiB free minus 20 GiB gives 80 GiB.
    EXPECT_EQ(made->sizeBytes, static_cast<long long>(80 * kGiB));  // 100 GiB free less 20 GiB
    EXPECT_EQ(made->securityStyle, "unix");
    EXPECT_EQ(made->permissions, "0755");
    EXPECT_EQ(made->junctionPath, "/copy_1_vol");
    // The cluster starts with one export, so the new volume's export is the second entry.
    ASSERT_EQ(state.exports.size(), 2u);
    const ontapsim::NfsExport& exported = state.exports[1];
    EXPECT_EQ(exported.path, "/copy_1_vol");
    ASSERT_EQ(exported.rules.size(), 1u);
    // Client 101 sits on two data paths but appears once, so the rule names each agent's
    // net_hostname a single time.
    const std::set<std::string> agents{"ma-north.lan", "ma-south.lan"};
    EXPECT_EQ(exported.rules[0].readWriteHosts, agents);
    EXPECT_EQ(exported.rules[0].rootHosts, agents);
    EXPECT_TRUE(exported.rules[0].readOnlyHosts.empty());
    EXPECT_EQ(state.mirrors[0].updates, 1);  // the root volume's mirror, and only that one
    EXPECT_EQ(state.mirrors[1].updates, 0);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(log.contains(kArraySecret));
    // The DFM password given to getInstance() must not reach the log either.
    EXPECT_FALSE(log.contains("dfm-pw"));
}

struct SizeCase {
    const char* name;
    const char* setting;  // nullptr: none
    // Bytes set free on the first aggregate before the create.
    unsigned long long available;
    // Expected volume size in bytes.
    unsigned long long expected;
};

class DestinationVolumeSizeTest : public DestinationVolumeTest,
                                  public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DestinationVolumeSizeTest, SizeComesFromTheSettingOrTheAggregate) {
    const SizeCase& c = GetParam();
    // When no setting is given, the size comes from the aggregate alone.
    if (c.setting) putPlatformSetting("~EventManager", "NOSBDestinationVolumeSizeInGB", c.setting);
    cluster.aggregates[0].availableBytes = c.available;
    // The new free space only reaches the simulated cluster through restate().
    restate();
    std::string error;
    int code = 0;
    ASSERT_TRUE(create(error, code)) << error;
    const ontapsim::Cluster state = now();
    const ontapsim::Volume* made = volumeOf(state, "copy_1_vol");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->sizeBytes, static_cast<long long>(c.expected));
}

// Two cases read the setting: "50" gives 50 GiB. "0" and "-3" are ignored and fall back to 100 -
// 20 = 80 GiB. With no setting and 15 GiB free, the size is 15 GiB, not 15 - 20, so the 20 GiB is
// not taken from a small aggregate.
INSTANTIATE_TEST_SUITE_P(Cases, DestinationVolumeSizeTest,
                         ::testing::Values(SizeCase{"Setting50", "50", 100 * kGiB, 50 * kGiB},
                                           SizeCase{"SettingZero", "0", 100 * kGiB, 80 * kGiB},
                                           SizeCase{"SettingNegative", "-3", 100 * kGiB, 80 * kGiB},
                                           SizeCase{"SmallAggregate", nullptr, 15 * kGiB, 15 * kGiB}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

struct StepFailure {
    const char* name;
    const char* operation;  // a cluster operation, or "dfm:<operation>"
    // The exact error text the create must report.
    const char* error;
};

class DestinationVolumeFailureTest : public DestinationVolumeTest,
                                     public ::testing::WithParamInterface<StepFailure> {};

// Whatever step fails, nothing the creation made stays on the cluster.
TEST_P(DestinationVolumeFailureTest, FailingStepCleansUp) {
    const StepFailure& c = GetParam();
    const std::string operation = c.operation;
    // rfind(prefix, 0) == 0 is a starts-with test. For "dfm:createVolume" the DFM simulator fails
    // "createVolume". Any other operation fails on the cluster with code -1.
    if (operation.rfind("dfm:", 0) == 0)
        dfm.failures[operation.substr(4)] = "step refused";
    else
        cluster.failures[operation] = {-1, "step refused"};
    restate();
    std::string error;
    int code = 0;
    EXPECT_FALSE(create(error, code));
    EXPECT_EQ(error, c.error);
    // A failing step leaves code at 0, unlike the unconfigured vserver, which sets 20.
    EXPECT_EQ(code, 0);
    const ontapsim::Cluster state = now();
    EXPECT_EQ(volumeOf(state, "copy_1_vol"), nullptr);
    // Only the volume and export from before the create remain.
    EXPECT_EQ(state.volumes.size(), 1u);
    EXPECT_EQ(state.exports.size(), 1u);
}

// Create, Modify and Export carry the simulator's message "step refused" in their error. The other
// steps report fixed text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationVolumeFailureTest,
    ::testing::Values(
        StepFailure{"Create", "dfm:createVolume", "step refused"},
        StepFailure{"VolumeInfo", "GetVolumeList", "Failed to get info for volume[/vs2/copy_1_vol]."},
        StepFailure{"ResourceKey", "dfm:resourceKey", "Failed to resource key for aggregate [copy_1_vol]."},
        StepFailure{"AggregateList", "dfm:aggregateList", "Failed to aggregate list."},
        StepFailure{"Extend", "VolumeExtend", "Failed to extend size for volume[copy_1_vol]."},
        StepFailure{"Modify", "ModifyVolumeCMODE",
                    "Failed to modify volume :[copy_1_vol] on file server:[cluster1].Error:[step refused]"},
        StepFailure{"Mount", "VolumeMountUnmountOp", "Failed to mount volume[copy_1_vol]."},
        StepFailure{"Export", "CreateNfsExport",
                    "Failed to create nfs export on path [/copy_1_vol]. Error:[step refused]"}),
    [](const ::testing::TestParamInfo<StepFailure>& info) { return info.param.name; });

// A failed mirror update is no failure: the volume is still exported.
TEST_F(DestinationVolumeTest, MirrorUpdateFailureIsNoFailure) {
    // A failed mirror update does not stop the create; it still succeeds and leaves the second
    // export.
    cluster.failures["LSSnapMirrorUpdate"] = {-1, "busy"};
    restate();
    std::string error;
    int code = 0;
    EXPECT_TRUE(create(error, code)) << error;
    EXPECT_EQ(now().exports.size(), 2u);
}

// What the clean-up cannot remove is named in the error text.
TEST_F(DestinationVolumeTest, VolumeThatCannotBeRemovedIsNamed) {
    // The mount fails, and the clean-up's destroy of the new volume then fails as well.
    cluster.failures["VolumeMountUnmountOp"] = {-1, "no junction"};
    cluster.failures["DestroyFlexVol"] = {-1, "busy"};
    restate();
    std::string error;
    int code = 0;
    EXPECT_FALSE(create(error, code));
    // The answer adds a request to delete the volume by hand. The log carries different wording
    // for the same volume.
    EXPECT_EQ(error,
              "Failed to mount volume[copy_1_vol]. Please delete the volume [/vs2/copy_1_vol] manually.");
    EXPECT_TRUE(log.contains("Failed to delete volume[/vs2/copy_1_vol]. Please delete the volume manually."));
}

TEST_F(DestinationVolumeTest, RefusedBeforeAnythingIsMade) {
    std::string error;
    int code = 0;
    // An empty pool list is refused with an empty error and code 0. The log shows the name before
    // it is normalised, "copy_1 vol".
    EXPECT_FALSE(create(error, code, 1, {}));  // no pools
    EXPECT_EQ(error, "");
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(
        log.contains("Invalid input parameters. Volume Name[copy_1 vol], Vserver Name[vs2], Resource "
                     "pool count[0]"));

    // Removing host 21, vs2's entry, makes the vserver unknown, which the create reports with code
    // 20.
    execSql("DELETE FROM SMControlHost WHERE ControlHostId = 21");
    EXPECT_FALSE(create(error, code));
    EXPECT_EQ(error, "Vserver:[vs2] not configured in array management. Please add an entry");
    EXPECT_EQ(code, 20);
    // Host 21 is restored by copying host 20's array and credentials under the name vs2.
    execSql(
        "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMArrayId, SMHostUserName, SMHostPassword) "
        "SELECT 21, 'vs2', SMArrayId, SMHostUserName, SMHostPassword FROM SMControlHost WHERE ControlHostId "
        "= 20");

    // A copy without media agents has nobody to export to.
    code = 0;
    EXPECT_FALSE(create(error, code, 2));
    EXPECT_EQ(error, "No media agent of copy [2] to export volume [copy_1_vol] to.");
    // No volume was made for copy 2: the old one is still the only volume.
    EXPECT_EQ(now().volumes.size(), 1u);
}

TEST_F(DestinationVolumeTest, DeleteVolumeUnexportsAndDestroys) {
    EvArchMgr mgr;
    std::string error;
    // Host 20 is on vserver vs1. Deleting the volume removes both the volume and its export.
    EXPECT_TRUE(mgr.deleteVolume(20, kOldVolume, error, nullptr)) << error;
    EXPECT_TRUE(now().volumes.empty());
    EXPECT_TRUE(now().exports.empty());

    // A host without a vserver names the volume by its file server; an export that is gone does not matter.
    restate();
    EXPECT_TRUE(mgr.deleteVolume(22, kOldVolume, error, nullptr)) << error;
    EXPECT_TRUE(now().volumes.empty());

    // An offline volume is still destroyed; a volume that cannot go offline is not.
    cluster.volumes[0].online = false;
    restate();
    EXPECT_TRUE(mgr.deleteVolume(20, kOldVolume, error, nullptr)) << error;
    cluster.volumes[0].online = true;
    // When the volume cannot be taken offline, the delete fails and the volume stays.
    cluster.failures["TakeVolOffline"] = {-1, "busy"};
    restate();
    EXPECT_FALSE(mgr.deleteVolume(20, kOldVolume, error, nullptr));
    EXPECT_EQ(error, "Take Volume Offline Failed");
    EXPECT_EQ(now().volumes.size(), 1u);
    EXPECT_FALSE(log.contains(kArraySecret));
}

// The copy moves to vs2, which is control host 21. The node row then names the new volume, and the
// old volume is gone from the cluster.
TEST_F(DestinationVolumeTest, PrimaryCopyMovesToAnotherVserverBeforeAnyJob) {
    std::string error;
    int code = 0;
    ASSERT_TRUE(updateCopy(false, "vs2", error, code)) << error;
    const ontapsim::Cluster state = now();
    ASSERT_EQ(state.volumes.size(), 1u);
    EXPECT_EQ(state.volumes[0].name, kNewVolume);
    EXPECT_EQ(state.volumes[0].vserver, "vs2");
    EXPECT_EQ(queryRows("SELECT vFiler, vFilerId FROM SMRelationNode"),
              (std::vector<std::string>{std::string(kNewVolume) + "|21"}));
    EXPECT_EQ(queryText("SELECT ResourcePools FROM SMRelationNodeInfo"), "pool-b;pool'c");
}

// With the same vserver the volume keeps its name, and only the stored pools change.
TEST_F(DestinationVolumeTest, SameVserverRewritesOnlyThePools) {
    std::string error;
    int code = 0;
    ASSERT_TRUE(updateCopy(false, "vs1", error, code)) << error;
    EXPECT_EQ(now().volumes[0].name, kOldVolume);
    EXPECT_EQ(queryText("SELECT ResourcePools FROM SMRelationNodeInfo"), "pool-b;pool'c");
}

struct MoveRefusal {
    const char* name;
    const char* setup;  // SQL, or a cluster operation to fail after "fail:"
    const char* vserver;
    const char* error;
    // The error code the refusal must report, such as 20 for an unknown vserver.
    int code;
};

class PrimaryCopyMoveTest : public DestinationVolumeTest,
                            public ::testing::WithParamInterface<MoveRefusal> {};

// A refused or failed move leaves the database and the cluster as they were.
TEST_P(PrimaryCopyMoveTest, LeavesDatabaseAndClusterAsTheyWere) {
    const MoveRefusal& c = GetParam();
    const std::string setup = c.setup;
    // A "fail:" setup fails the cluster operation after the prefix. An empty setup changes
    // nothing. Any other setup is run as SQL.
    if (setup.rfind("fail:", 0) == 0)
        cluster.failures[setup.substr(5)] = {-1, "refused"};
    else if (!setup.empty())
        execSql(setup);
    restate();
    // Both snapshots are taken after the setup, so rows the setup adds count as the starting
    // state.
    const std::vector<std::string> before = relationRows();
    const ontapsim::Cluster was = now();
    std::string error;
    int code = 0;
    EXPECT_FALSE(updateCopy(false, c.vserver, error, code));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(relationRows(), before);
    const ontapsim::Cluster state = now();
    ASSERT_EQ(state.volumes.size(), 1u);
    EXPECT_EQ(state.volumes[0].name, kOldVolume);
    EXPECT_TRUE(state.volumes[0].online);
    EXPECT_EQ(state.exports.size(), was.exports.size());
}

// UnknownVserver reports code 20, as an unconfigured vserver does in a create. The two trigger
// cases make an UPDATE of the named table abort, which surfaces as the generic DB error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrimaryCopyMoveTest,
    ::testing::Values(
        MoveRefusal{
            "DatasetsExist",
            "INSERT INTO SMDataSetToSubClientMap (AppId, ControlHostId, SMRelationId, DataSetId) VALUES "
            "(5, 6, 1, 1)",
            "vs2", "Not allowed to change vservers once jobs have run for the storage policy copy.", 0},
        MoveRefusal{
            "NoVserver", "", "",
            "Vserver has to be chosen in the provisoning policy tab of the primary snap copy for this type "
            "of policy.",
            0},
        MoveRefusal{
            "UnknownVserver", "", "vs9",
            "Vserver does not exist in Array Management.Add vserver Login credentials in Array Management.",
            20},
        MoveRefusal{"NewVolumeFails", "fail:ModifyVolumeCMODE", "vs2",
                    "Failed to modify volume :[ZN_manager_vserver_vs2_copy_1] on file "
                    "server:[cluster1].Error:[refused]",
                    0},
        MoveRefusal{
            "NodeRowCannotBeWritten",
            "CREATE TRIGGER refuse BEFORE UPDATE ON SMRelationNode BEGIN SELECT RAISE(ABORT, 'no'); END",
            "vs2", "Encountered a DB error. Please check Pelgrith.log for details.", 0},
        // The last row written: the old volume has not gone yet.
        MoveRefusal{
            "PoolsRowCannotBeWritten",
            "CREATE TRIGGER refuse BEFORE UPDATE ON SMRelationNodeInfo BEGIN SELECT RAISE(ABORT, 'no'); END",
            "vs2", "Encountered a DB error. Please check Pelgrith.log for details.", 0}),
    [](const ::testing::TestParamInfo<MoveRefusal>& info) { return info.param.name; });

// The old volume goes only after the commit: one that cannot go then is a warning on the committed move.
TEST_F(DestinationVolumeTest, OldVolumeThatStaysIsAWarningOnTheCommittedMove) {
    // cluster0 holds the old volume, with vs1's root volume and a failing offline step. cluster1
    // keeps vs2 but loses vs1, its volumes and its exports.
    ontapsim::Cluster old = cluster;
    old.vserverRootVolumes = {{"vs1", "vs1_root"}};
    old.failures["TakeVolOffline"] = {-1, "busy"};
    ontapsim::setCluster("cluster0", old);
    cluster.vserverRootVolumes.erase("vs1");
    cluster.volumes.clear();
    cluster.exports.clear();
    restate();
    // Pointing host 20 at cluster0 places the old volume there, while the new volume is made on
    // cluster1.
    execSql("UPDATE SMControlHost SET SMArrayId = 'cluster0' WHERE ControlHostId = 20");
    std::string error;
    int code = 0;
    // The move succeeds, and the old volume that could not be removed is reported as a warning in
    // error.
    EXPECT_TRUE(updateCopy(false, "vs2", error, code));
    EXPECT_EQ(error, std::string("The old volume [") + kOldVolume +
                         "] could not be removed: Take Volume Offline Failed");
    EXPECT_EQ(queryRows("SELECT vFiler, vFilerId FROM SMRelationNode"),
              (std::vector<std::string>{std::string(kNewVolume) + "|21"}));
    EXPECT_NE(volumeOf(now(), kNewVolume), nullptr);
    // The old volume is still on cluster0 after the committed move.
    EXPECT_EQ(ontapsim::clusterState("cluster0").volumes.size(), 1u);
}

// A commit that fails leaves the copy on its old volume, which still stands; the new one is removed again,
// or named when it cannot be.
TEST_F(DestinationVolumeTest, MoveWhoseCommitFailsKeepsTheOldVolume) {
    int rc = 0;
    std::string dbError;
    // The hook is set on the connection that archdb::threadConnection gives this thread.
    sqlite3* db = archdb::threadConnection(rc, dbError)->handle();
    // A commit hook that returns nonzero makes SQLite roll back the commit, so the move's commit
    // fails.
    sqlite3_commit_hook(
        db, [](void*) { return 1; }, nullptr);
    const std::vector<std::string> before = relationRows();
    std::string error;
    int code = 0;
    EXPECT_FALSE(updateCopy(false, "vs2", error, code));
    EXPECT_EQ(error,
              std::string("Encountered a DB error. Please check Pelgrith.log for details. The new volume [") +
                  kNewVolume + "] is removed again.");
    // The hook is removed before the rows are read back.
    sqlite3_commit_hook(db, nullptr, nullptr);
    EXPECT_EQ(relationRows(), before);
    const ontapsim::Cluster state = now();
    ASSERT_EQ(state.volumes.size(), 1u);
    EXPECT_EQ(state.volumes[0].name, kOldVolume);
    EXPECT_TRUE(log.contains("The move of copy [1] was not committed. The new volume [" +
                             std::string(kNewVolume) + "] is removed again."));

    // In the second round, destroying the new volume fails, so the error names it instead of
    // saying it was removed.
    cluster.failures["DestroyFlexVol"] = {-1, "busy"};
    restate();
    sqlite3_commit_hook(
        db, [](void*) { return 1; }, nullptr);
    EXPECT_FALSE(updateCopy(false, "vs2", error, code));
    sqlite3_commit_hook(db, nullptr, nullptr);
    EXPECT_EQ(error,
              std::string("Encountered a DB error. Please check Pelgrith.log for details. The new volume [") +
                  kNewVolume + "] could not be removed: Destroy Volume Failed");
    EXPECT_EQ(relationRows(), before);
}

// On a caller's transaction the old volume stands until the caller has committed: a rollback leaves the copy
// on it with the new volume removed again; a commit moves the copy, and only then does the old volume go.
TEST_F(DestinationVolumeTest, OnACallersTransactionTheOldVolumeGoesAfterItsCommit) {
    const std::vector<std::string> before = relationRows();
    // The rollback runs first. Its undo removes the new volume and the rollback restores the rows,
    // so the commit round starts from the old volume again.
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        EvArchMgr mgr;
        DBtran tran;
        std::string error;
        ASSERT_TRUE(moveOnTransaction(mgr, tran, error)) << error;
        // Until the caller ends its transaction, both volumes stand.
        EXPECT_NE(volumeOf(now(), kOldVolume), nullptr) << "destroyed before the caller's commit";
        EXPECT_NE(volumeOf(now(), kNewVolume), nullptr);
        std::string text;
        if (commit) {
            ASSERT_EQ(tran.commitTran(), 0);
            // finishVolumeMoves() is called after the commit and removes the old volume. On
            // success its text is empty.
            EXPECT_TRUE(mgr.finishVolumeMoves(text)) << text;
            EXPECT_EQ(text, "");
            EXPECT_EQ(queryRows("SELECT vFiler, vFilerId FROM SMRelationNode"),
                      (std::vector<std::string>{std::string(kNewVolume) + "|21"}));
            EXPECT_EQ(queryText("SELECT ResourcePools FROM SMRelationNodeInfo"), "pool-b");
        } else {
            ASSERT_EQ(tran.rollbackTran(), 0);
            // undoVolumeMoves() is called after the rollback and removes the new volume. Its text
            // says so.
            EXPECT_TRUE(mgr.undoVolumeMoves(text));
            EXPECT_EQ(text, std::string("The new volume [") + kNewVolume + "] is removed again.");
            EXPECT_EQ(relationRows(), before);
        }
        const ontapsim::Cluster state = now();
        ASSERT_EQ(state.volumes.size(), 1u);
        EXPECT_EQ(state.volumes[0].name, commit ? kNewVolume : kOldVolume);
        EXPECT_EQ(state.exports.size(), 1u);
        // Either way of settling empties the list of pending moves.
        EXPECT_TRUE(mgr.m_volumeMoves.empty());
    }
}

// What the settling cannot remove it names: the new volume after a rollback, the old one after a commit.
TEST_F(DestinationVolumeTest, VolumeThatCannotBeRemovedAfterTheCallersEndIsNamed) {
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        // After the rolled-back round both volumes remain, so the fixture's cluster is restored
        // before each round.
        restate();
        EvArchMgr mgr;
        DBtran tran;
        std::string error;
        ASSERT_TRUE(moveOnTransaction(mgr, tran, error)) << error;
        // The failure is set only after the move, on the current state, so the move itself still
        // succeeds. The fixture's cluster member stays without it.
        ontapsim::Cluster refusing = now();
        refusing.failures["DestroyFlexVol"] = {-1, "busy"};
        ontapsim::setCluster("cluster1", refusing);
        std::string text;
        if (commit) {
            ASSERT_EQ(tran.commitTran(), 0);
            EXPECT_FALSE(mgr.finishVolumeMoves(text));
            EXPECT_EQ(text, std::string("The old volume [") + kOldVolume +
                                "] could not be removed: Destroy Volume Failed");
        } else {
            ASSERT_EQ(tran.rollbackTran(), 0);
            EXPECT_FALSE(mgr.undoVolumeMoves(text));
            EXPECT_EQ(text, std::string("The new volume [") + kNewVolume +
                                "] could not be removed: Destroy Volume Failed");
        }
        // Whichever volume could not be removed stays next to the other.
        EXPECT_EQ(now().volumes.size(), 2u);
    }
}

TEST_F(DestinationVolumeTest, RemovingThePrimaryCopyRemovesItsVolumeOrSaysItCouldNot) {
    cluster.failures["DestroyFlexVol"] = {-1, "busy"};
    restate();
    std::string error;
    int code = 0;
    // When the copy is removed but its volume cannot be destroyed, the removal fails, and the
    // copy's relation mapping stays.
    EXPECT_FALSE(updateCopy(true, "", error, code));
    EXPECT_EQ(error, std::string("Unable to remove volume [") + kOldVolume + "]: Destroy Volume Failed");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMCopyToRelationMap"), 1);

    cluster.failures.clear();
    restate();
    // Once the destroy works, the volume, the mapping and the relation are all removed.
    ASSERT_TRUE(updateCopy(true, "", error, code)) << error;
    EXPECT_TRUE(now().volumes.empty());
    EXPECT_EQ(
        queryInt("SELECT COUNT(*) FROM SMCopyToRelationMap") + queryInt("SELECT COUNT(*) FROM SMRelation"),
        0);
}

}  // namespace

namespace {

// A new cluster primary snapshot copy with a vserver gets its destination volume, named after the vserver.
TEST_F(DestinationVolumeTest, NewClusterPrimaryCopyGetsItsVolume) {
    // Without a mapping, copy 1 has no relation, so a new node is created for it.
    execSql("DELETE FROM SMCopyToRelationMap");
    EvArchMgr mgr;
    std::vector<std::string> pools{"pool-a"};
    int relationId = 0, controlHostId = 0, dfmType = 0, errorCode = 0;
    std::string key, name, nodeKey, volumeName, error;
    ASSERT_TRUE(mgr.CreateStorageServiceNode(2, "Snaps", 1, "Primary snap", false, true, 0, "", pools,
                                             relationId, controlHostId, key, name, nodeKey, dfmType, "vs2",
                                             volumeName, error, errorCode, nullptr))
        << error;
    // The volume is named after the vserver, and the node's key comes back as "1".
    EXPECT_EQ(volumeName, kNewVolume);
    EXPECT_EQ(key, "1");
    EXPECT_NE(volumeOf(now(), kNewVolume), nullptr);
}

}  // namespace

// The debug hook reads its test volume name from the settings, and makes nothing.
TEST_F(DestinationVolumeTest, TheDebugHookOnlyReadsItsVolumeName) {
    EvArchMgr mgr;
    std::string name, unused;
    // Without the Debug setting, the name is "test" and the call returns false.
    EXPECT_FALSE(mgr.CreateVolume(name, unused));
    EXPECT_EQ(name, "test");
    putPlatformSetting("Debug", "volumeNameCMODE", "vol_debug");
    EXPECT_TRUE(mgr.CreateVolume(name, unused));
    EXPECT_EQ(name, "vol_debug");
    // The setting is removed again after the check.
    removePlatformSetting("Debug", "volumeNameCMODE");
}
