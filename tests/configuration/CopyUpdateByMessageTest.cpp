// The copy request's changes of a copy: record sequences of the update (3) and the data-path addition (168)
// with their replies, results and alerts; the vserver move of a cluster primary snapshot copy, whose old
// volume goes only with the update's commit; the same change by message and by XML request; the change
// texts of an update of many settings at once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "ClusterPrimaryCopy.h"
#include "SessionRequests.h"
#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "db/DbConnection.h"
#include "host/log/EvEvent.h"
#include "managers/ForcedResults.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/CopyChangeDescription.h"

namespace {

// Copy record 4023 of a copy of policy 2: the fields by byte offset, then the name from byte 84. The
// fields not given are those that keep copy 1 of the world as it is stored (active, synchronous, primary).
std::string copyRecordWith(uint32_t copyId, const std::string& name, std::map<int, uint32_t> fields = {}) {
    std::map<int, uint32_t> values = {{0, 2},  {4, 1}, {8, copyId}, {12, 2}, {20, copyId == 1 ? 1u : 0u},
                                      {32, 1}, {36, 1}};
    for (const auto& [offset, value] : fields) values[offset] = value;
    std::vector<unsigned char> bytes(84, 0);
    for (const auto& [offset, value] : values) std::memcpy(bytes.data() + offset, &value, 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return "record 4023 hex " + hexOf(bytes) + "\n";
}

// A record of a 32-bit id followed by a name.
std::string idAndName(uint32_t record, uint32_t id, const std::string& name) {
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), &id, 4);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return "record " + std::to_string(record) + " hex " + hexOf(bytes) + "\n";
}

const std::string kLibraryRecord = idAndName(4026, 1, "Disk library 1");

// The records of an update of copy `copyId` that keep what the world stores (multiplexing 1, calendar 1,
// the source copy),
// then `more`, then the drive pool, spare group and library that trigger it.
std::string updateRecords(uint32_t copyId, const std::string& name, std::map<int, uint32_t> fields = {},
                          const std::string& more = "", uint32_t operation = 3) {
    const uint32_t drivePool = copyId == 1 ? 1 : 2;
    return "record 4001 int " + std::to_string(operation) + "\n" + copyRecordWith(copyId, name, fields) +
           "record 8459 int 1\nrecord 15302 int 1\nrecord 8130 int " + (copyId == 2 ? "1" : "0") + "\n" +
           more + "record 8075 int " + std::to_string(drivePool) + "\n" +
           idAndName(4025, 1, "Default spare group") + kLibraryRecord;
}

// A data-path addition for copy 1 through media agent `agent`, drive pool `pool`, library `library`.
std::string addPathRecords(uint32_t agent, uint32_t pool, uint32_t library) {
    return "record 4001 int 168\n" + copyRecordWith(1, "Primary") + "record 8070 int " +
           std::to_string(agent) + "\nrecord 8075 int " + std::to_string(pool) +
           "\nrecord 4025 int 1\nrecord 4026 int " + std::to_string(library) + "\n";
}

class CopyChanges : public SessionTest {
  protected:
    CopyChanges() {
        setenv("TZ", "UTC", 1);
        tzset();
    }
    struct Answer {
        bool result;
        std::vector<std::string> replies;
    };
    static Answer sendCopyRequest(const std::string& records, uint32_t user = 1) {
        auto info = request(user, records);
        EvArchMgr mgr;
        mgr.setUserId(user);
        const bool result = mgr.setArchiveGroupCopy(nullptr, info.get());
        return {result, replies(*info)};
    }
};

// ---- Record sequences ----

struct Sequence {
    const char* name;
    std::string setup;   // SQL run on the world first
    const char* forced;  // an operation forced to `code`, or null
    int code;
    std::string records;
    bool result;
    std::vector<std::string> replies;
    std::vector<std::string> alerts;
    const char* rowsQuery;  // what the request left, or null
    std::vector<std::string> rowsAfter;
    uint32_t user = 1;  // the guest (3) comes in by the media-agent rule
};

const char* const kCopy1 =
    "SELECT maxMultiplex, isActive, IFNULL(delayedDays, 0) FROM archGroupCopy WHERE id = 1";
const char* const kCopy2 =
    "SELECT maxMultiplex, isActive, IFNULL(delayedDays, 0) FROM archGroupCopy WHERE id = 2";
const char* const kPaths =
    "SELECT DataPathId, CopyId, DrivePoolId, HostClientId FROM MMDataPath ORDER BY DataPathId";

// The guest adds a data path to copy 1 through media agent ma-east (103), which it does not manage, with the
// data path id given (8 hex digits): refused, nothing written.
Sequence maEastAddition(const char* name, const char* dataPathIdHex) {
    return {name,
            "INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES (103, 'ma-east', "
            "'ma-east.lan', 'ma-east', 0)",
            nullptr,
            0,
            updateRecords(1, "Primary", {},
                          "record 8459 int 4\nrecord 8345 hex "
                          "02000000010000006700000002000000020000000100000001000000" +
                              std::string(dataPathIdHex) + std::string(48, '0') + "\n"),
            false,
            {"status 0: 0x2300065b [ma-east] [User [guest] may not manage media agent [103].]"},
            {},
            kCopy1,
            {"1|1|0"},
            3};
}

std::vector<Sequence> sequences() {
    const std::string updated = "7 2 '': Updated primary storage policy copy [Primary].\n";
    return {
        {"UpdateThatKeepsEverythingChangesNothing",
         "",
         nullptr,
         0,
         updateRecords(1, "Primary"),
         true,
         {},
         {},
         kCopy1,
         {"1|1|0"}},
        // A secondary copy may be disabled; the primary copy may not (as the XML update refuses it).
        {"UpdateOfMultiplexingActiveAndDelay",
         "",
         nullptr,
         0,
         updateRecords(2, "Offsite", {{32, 0}}, "record 8459 int 4\nrecord 8131 int 3\n"),
         true,
         {},
         {"7 2 '': Updated synchronous storage policy copy [Offsite].\n"
          "Multiplexing factor was changed from [1] to [4].\nAux copy delay days changed from 0 to 3.\n"
          "'Active' flag was off.\n"},
         kCopy2,
         {"4|0|3"}},
        {"PrimaryCopyDisabledIsRefused",
         "",
         nullptr,
         0,
         updateRecords(1, "Primary", {{32, 0}}, "record 8459 int 4\nrecord 8131 int 3\n"),
         false,
         {"status 0: 0x23000ccb [Primary] [Daily backups]"},
         {},
         kCopy1,
         {"1|1|0"}},
        {"Operation67UpdatesAlike",
         "",
         nullptr,
         0,
         updateRecords(1, "Primary", {}, "record 8131 int 2\n", 67),
         true,
         {},
         {updated + "Aux copy delay days changed from 0 to 2.\n"},
         kCopy1,
         {"1|1|2"}},
        // A copy whose data path cannot be read is an error, answered and rolled back.
        {"ErrorItemIsAFailure",
         "DELETE FROM MMDataPath WHERE CopyId = 1",
         nullptr,
         0,
         updateRecords(1, "Primary", {}, "record 8459 int 4\n"),
         false,
         {"status 0: Get data path info for Archive Group Copy [1] failed."},
         {},
         kCopy1,
         {"1|1|0"}},
        {"ManagerCode11RepliesStatus10",
         "",
         "ArchiveManagerKH::updateArchGroupCopy",
         11,
         updateRecords(1, "Primary", {}, "record 8459 int 4\n"),
         false,
         {"status 10: 0x230000c9 [Primary]"},
         {},
         kCopy1,
         {"1|1|0"}},
        {"CopyOfAnotherPolicyIsNotReached",
         "",
         nullptr,
         0,
         updateRecords(3, "Primary"),
         false,
         // Refused with the rights test, before the update reads the copy.
         {"status 0: Storage policy copy [3] is not a copy of storage policy [2]."},
         {"12 2 '': 0x4100002a [Update] [Primary] [Storage policy copy [3] is not a copy of storage policy "
          "[2].]"},
         nullptr,
         {}},
        {"RefusedPromotionIsAWarningOnTheCommittedUpdate",
         "",
         "ArchiveManagerKH::setPrimaryCopy",
         11,
         updateRecords(2, "Offsite", {{20, 1}}, "record 8131 int 5\n"),
         true,
         {"status 7: Copy [Offsite] of storage policy [Daily backups] was updated. There are uncopied jobs "
          "for "
          "this copy"},
         {"7 2 '': Updated synchronous storage policy copy [Offsite].\nAux copy delay days changed "
          "from 0 to 5.\n"},
         "SELECT defaultCopy || '|' || (SELECT IFNULL(delayedDays, 0) FROM archGroupCopy WHERE id = 2) FROM "
         "archGroup "
         "WHERE id = 2",
         {"1|5"}},
        {"JobSelectionThatKeepsFailingIsAWarning",
         "",
         "AuxCopyPruneManager::updateAuxCopyPrune",
         1011,
         updateRecords(1, "Primary", {}, "record 9839 hex 0000000064000000\n"),
         true,
         {"status 7: Copy [Primary] of storage policy [Daily backups] was updated. The database could not be "
          "read."},
         {updated +
          "'Effective From' date was changed from [All Backups] to [All Backups].\n"
          "updateAuxCopyPrune returns error [1011], attempt [1]updateAuxCopyPrune returns error [1011], "
          "attempt [2]updateAuxCopyPrune returns error [1011], attempt [3]Could not select jobs for the "
          "copy due to error [1011]The database could not be read."},
         "SELECT endTime FROM archGroupCopy WHERE id = 1",
         {"100"}},
        // A new source copy waits for the copy's administrative jobs: the request ends at once, naming them.
        {"RunningAdminJobsEndTheRequest",
         "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId, jobType) VALUES "
         "(5001, 2, "
         "1, 2, 2, 0, 53)",
         nullptr,
         0,
         updateRecords(2, "Offsite", {}, "record 8130 int 0\nrecord 8131 int 4\n"),
         false,
         {"status 0: 0x23000f24 [5001]"},
         {},
         "SELECT sourceCopyId, IFNULL(delayedDays, 0) FROM archGroupCopy WHERE id = 2",
         {"1|0"}},
        // A snapshot primary copy without its storage service cannot take resource pools: an error, not a
        // silent success.
        {"SnapshotPrimaryWithoutStorageServiceFails",
         "UPDATE archGroup SET defaultSnapCopy = 1 WHERE id = 2",
         nullptr,
         0,
         updateRecords(1, "Primary", {}, "record 8459 int 4\nrecord 9527 int 12\n"),
         false,
         {"status 0: The storage service of primary snapshot copy [Primary] is not recorded: its resource "
          "pools "
          "cannot be changed."},
         {},
         kCopy1,
         {"1|1|0"}},
        // The guest, let in by the media-agent rule, may not add a data path through a media agent it does
        // not manage: refused before anything is written. Any data path id below 1 with the add flag is an
        // addition, -1 as well as 0.
        maEastAddition("AddedDataPathNeedsItsMediaAgentsRight", "00000000"),
        maEastAddition("AddedDataPathWithIdBelowZeroNeedsItsMediaAgentsRight", "ffffffff"),
        // Only a backup copy (kind 0) or a snapshot copy (1) is promoted: kind 2 makes no primary.
        // A promotion to a kind that is not the copy's own is refused, and nothing else is changed.
        {"PromotionToKindTwoIsRefused",
         "",
         nullptr,
         0,
         updateRecords(2, "Offsite", {{20, 1}, {24, 2}}, "record 8131 int 5\n"),
         false,
         {"status 0: Copy [Offsite] is not a snapshot copy: it cannot become the default snapshot copy of "
          "storage policy [Daily backups]."},
         {},
         "SELECT defaultCopy, IFNULL(defaultSnapCopy, 0), (SELECT IFNULL(delayedDays, 0) FROM archGroupCopy "
         "WHERE id = 2) FROM archGroup WHERE id = 2",
         {"1|0|0"}},
        // A new source copy of 0 is tested against the cloud storage's library too.
        {"SourceCopyZeroOnCloudStorageIsRefused",
         "UPDATE MMLibrary SET LibraryVendor = 'Lumora'",
         nullptr,
         0,
         updateRecords(2, "Offsite", {}, "record 8130 int 0\nrecord 8131 int 5\n"),
         false,
         {"status 0: 0x23001270"},
         {},
         "SELECT sourceCopyId, IFNULL(delayedDays, 0) FROM archGroupCopy WHERE id = 2",
         {"1|0"}},
        // A cloud-storage test that cannot be read refuses the update, naming the copy and its policy.
        {"CloudStorageTestThatFailsNamesTheCopy",
         "ALTER TABLE MMLibrary RENAME COLUMN LibraryVendor TO vendorOfLibrary",
         nullptr,
         0,
         updateRecords(2, "Offsite", {}, "record 8130 int 0\nrecord 8131 int 5\n"),
         false,
         {"status 0: 0x23000150 [Offsite] [Daily backups]"},
         {},
         "SELECT sourceCopyId, IFNULL(delayedDays, 0) FROM archGroupCopy WHERE id = 2",
         {"1|0"}},
        // The calendar parameters of this update carry the new calendar as an unsigned int (tag 6).
        {"CalendarChangeIsRecordedAsUnsignedInt",
         "INSERT INTO APP_CustomCalendar (id, name, beginYear, beginMonth, beginDate, noOfyears, isDefault, "
         "calType) VALUES (2, 'Fiscal calendar', 2024, 4, 1, 10, 0, 0)",
         nullptr,
         0,
         updateRecords(1, "Primary", {}, "record 15302 int 2\n"),
         true,
         {},
         {updated + "Financial calendar changed for copy.\n"},
         "SELECT group_concat(a.typeTag || ':' || a.value) FROM EvAuditArguments a JOIN EvAuditParams p ON "
         "p.auditId = a.auditId AND p.paramOrder = a.paramOrder WHERE p.messageId = 0x55000052",
         {"5:1,6:2"}},
        // The tape drive of a NAS drive pool turns the compression asked for off: what is stored and
        // described is the corrected setting.
        {"CompressionFollowsTheNasTapeDrive",
         "UPDATE MMDrivePool SET DrivePoolType = 3 WHERE DrivePoolId = 1;"
         "INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES "
         "(11, 1, 'nrst0l', 1, 1)",
         nullptr,
         0,
         updateRecords(1, "Primary", {{16, 1}}, "record 8459 int 4\n"),
         true,
         {},
         {updated + "Multiplexing factor was changed from [1] to [4].\n"},
         "SELECT IsHardwareCompressed FROM MMDataPath WHERE CopyId = 1",
         {"0"}},
        // The data-path addition.
        {"AddDataPathThroughTheOtherMediaAgent",
         "",
         nullptr,
         0,
         addPathRecords(102, 2, 1),
         true,
         {},
         {},
         kPaths,
         {"1|1|1|101", "2|2|2|102", "3|3|1|101", "4|1|2|102"}},
        {"AddDataPathThatExistsFindsNoCandidate",
         "",
         nullptr,
         0,
         addPathRecords(101, 1, 1),
         false,
         {"status 0: 0x2300068e"},
         {},
         kPaths,
         {"1|1|1|101", "2|2|2|102", "3|3|1|101"}},
        {"AddDataPathOfAnUnknownLibraryWithoutDrivePool",
         "",
         nullptr,
         0,
         addPathRecords(102, 0, 9),
         false,
         {"status 0: 0x230000d3 []"},
         {},
         kPaths,
         {"1|1|1|101", "2|2|2|102", "3|3|1|101"}},
    };
}

class CopySequences : public CopyChanges, public ::testing::WithParamInterface<Sequence> {};

TEST_P(CopySequences, ResultRepliesAlertsAndRows) {
    const Sequence& s = GetParam();
    if (!s.setup.empty()) execSql(s.setup);
    if (s.forced) managers::forceResult(s.forced, s.code);
    if (s.user == 3) mediaAgentRuleOn();
    const Answer answer = sendCopyRequest(s.records, s.user);
    EXPECT_EQ(answer.result, s.result);
    EXPECT_EQ(answer.replies, s.replies);
    EXPECT_EQ(alerts(), s.alerts);
    if (s.rowsQuery) EXPECT_EQ(rows(s.rowsQuery), s.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Copy, CopySequences, ::testing::ValuesIn(sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace

namespace {

// ---- The vserver move of a cluster primary snapshot copy ----

using clustercopy::kNewVolume;
using clustercopy::kOldVolume;

// Copy 1 of the world, made policy 2's primary snapshot copy on a cluster (ClusterPrimaryCopy.h): its
// volume on vserver vs1, its data path through ma-north.
class ClusterCopyMove : public CopyChanges {
  protected:
    ClusterCopyMove() {
        clustercopy::writeRows("pw");
        execSql(
            "UPDATE archGroup SET defaultSnapCopy = 1 WHERE id = 2;"
            "UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 1;");
        dfmsim::clearServers();
        dfmsim::setServer("dfm-c", clustercopy::dfmServer());
        ontapsim::clearClusters();
        ontapsim::setCluster("cluster1", clustercopy::clusterWithOldVolume("pw"));
    }
    ~ClusterCopyMove() override {
        dfmsim::clearServers();
        ontapsim::clearClusters();
    }
    // The cluster's volumes, "vserver/name".
    static std::vector<std::string> volumes() {
        std::vector<std::string> names;
        for (const ontapsim::Volume& volume : ontapsim::clusterState("cluster1").volumes)
            names.push_back(volume.vserver + "/" + volume.name);
        return names;
    }
};

struct MoveEnd {
    const char* name;
    const char* forced;  // a later step forced to fail, or null
    bool commitFails;
    std::vector<std::string> replies;
    std::string nodeRow;
    std::string volume;  // the one volume the cluster holds afterwards
};

class ClusterCopyMoveEnds : public ClusterCopyMove, public ::testing::WithParamInterface<MoveEnd> {};

// The update moves the copy to vs2 inside its transaction; the old volume goes only when that commits. An
// update that ends without its commit leaves the node row naming the old volume, which still stands, and
// the new one is removed again, as the reply says.
TEST_P(ClusterCopyMoveEnds, TheOldVolumeGoesOnlyWithTheCommit) {
    const MoveEnd& c = GetParam();
    if (c.forced) managers::forceResult(c.forced, 11);
    int rc = 0;
    std::string error;
    sqlite3* db = archdb::threadConnection(rc, error)->handle();
    struct Written {
        bool node = false;
    } written;
    if (c.commitFails) {
        // The commit that carries the node row's change fails.
        sqlite3_update_hook(
            db,
            [](void* state, int, const char*, const char* table, sqlite3_int64) {
                if (std::string(table) == "SMRelationNode") static_cast<Written*>(state)->node = true;
            },
            &written);
        sqlite3_commit_hook(
            db, [](void* state) { return static_cast<Written*>(state)->node ? 1 : 0; }, &written);
    }
    const Answer answer =
        // Sent as the snapshot copy it is.
        sendCopyRequest(
            updateRecords(1, "Primary", {{24, 1}}, "record 9643 text pool-b\nrecord 9644 text vs2\n"));
    sqlite3_commit_hook(db, nullptr, nullptr);
    sqlite3_update_hook(db, nullptr, nullptr);
    EXPECT_EQ(answer.result, c.replies.empty());
    EXPECT_EQ(answer.replies, c.replies);
    EXPECT_EQ(rows("SELECT vFiler, vFilerId FROM SMRelationNode"), std::vector<std::string>{c.nodeRow});
    EXPECT_EQ(volumes(), std::vector<std::string>{c.volume});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClusterCopyMoveEnds,
    ::testing::Values(MoveEnd{"Committed",
                              nullptr,
                              false,
                              {},
                              std::string(kNewVolume) + "|21",
                              std::string("vs2/") + kNewVolume},
                      MoveEnd{"LaterStepFails",
                              "ArchiveManagerKH::updateArchGroupCopy",
                              false,
                              {std::string("status 10: 0x230000c9 [Primary] The new volume [") + kNewVolume +
                               "] is removed again."},
                              std::string(kOldVolume) + "|20",
                              std::string("vs1/") + kOldVolume},
                      MoveEnd{"CommitFails",
                              nullptr,
                              true,
                              {std::string("status 0: The database could not be read. The new volume [") +
                               kNewVolume + "] is removed again."},
                              std::string(kOldVolume) + "|20",
                              std::string("vs1/") + kOldVolume}),
    [](const ::testing::TestParamInfo<MoveEnd>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// ---- The same change by message and by XML request ----

// The audit parameters of every record, sorted: each path lists them in the order of its own rows, and
// names its record by the copy or by the policy.
std::vector<std::string> parametersOf(const std::vector<std::string>& records) {
    std::vector<std::string> params;
    for (const std::string& record : records) {
        const size_t colon = record.find(": ");
        for (size_t at = colon + 2; at < record.size();) {
            size_t end = record.find(") 0x", at);
            end = end == std::string::npos ? record.size() : end + 1;
            params.push_back(record.substr(at, end - at));
            at = end + 1;
        }
    }
    std::sort(params.begin(), params.end());
    return params;
}

TEST_F(CopyChanges, UpdateByMessageLeavesTheRowsAndAuditOfTheXmlUpdate) {
    App::UpdateStoragePolicyCopyReq xmlRequest;
    xmlRequest.header.edit().user.edit().userId.set(1);
    xmlRequest.newName.set("Vault");
    App::StoragePolicyCopyInfo& copy = xmlRequest.copyInfo.edit();
    copy.copy.edit().storagePolicyId.set(2);
    copy.copy.edit().storagePolicyName.set("Daily backups");
    copy.copy.edit().copyId.set(2);
    copy.copy.edit().copyName.set("Offsite");
    copy.isActive.set(0);
    copy.delayDays.set(3);
    copy.maxStreams.set(4);
    std::string xml;
    ASSERT_EQ(xmlRequest.serialize(xml), 0);
    // The copy's association, which the XML update stores again whatever the request says.
    const char* association = "INSERT INTO archCopyToApp VALUES (2, 201, 1, 1, 1, 1, 0, 0)";
    execSql(association);
    const std::string untouched = databaseRows();
    EvArchMgrXML handler(0, nullptr);
    std::string answer = xml;
    ASSERT_TRUE(handler.onMsgUpdateArchiveGroupCopy(answer)) << answer;
    const std::string xmlRows = databaseRows();
    const std::vector<std::string> xmlParameters = parametersOf(auditRecords());
    ASSERT_NE(xmlRows, untouched) << "the XML request changed nothing";
    ASSERT_GT(xmlParameters.size(), 2u) << "the XML request audited no change";

    struct FreshWorld : CopyChanges {
        void TestBody() override {}
    } fresh;
    execSql(association);
    const Answer sent = sendCopyRequest(updateRecords(
        2, "Vault", {{32, 0}, {52, 4}}, "record 8131 int 3\nrecord 9827 hex 0000000000000000\n"));
    EXPECT_TRUE(sent.result);
    EXPECT_TRUE(sent.replies.empty());
    EXPECT_EQ(databaseRows(), xmlRows);
    EXPECT_EQ(parametersOf(auditRecords()), xmlParameters);
}

}  // namespace

namespace {

// ---- The change texts of an update of many settings ----

TEST_F(CopyChanges, ChangeTextsOfAnUpdateOfFifteenSettings) {
    // Copy 2 "Offsite" becomes "Vault": hardware compression on, inactive, selective (every 2nd full), six
    // combined streams, Vello full and store priming, store key on media, demultiplexing, offline alternate
    // data paths after 1h30, multiplexing 3, a delay of 7 days, no calendar, the fallen-behind alert on. Its
    // "Backup on and After" date, which a selective copy needs, is stored already.
    execSql("UPDATE archGroupCopy SET startTime = 1735689600 WHERE id = 2");
    const std::string records = updateRecords(
        2, "Vault", {{16, 1}, {32, 0}, {36, 2}, {52, 6}, {76, 0x800002}},
        "record 8432 int " + std::to_string(0x20000 | 0x20 | 0x8 | 0x4) +
            "\nrecord 8448 int 5400\nrecord 8459 int 3\nrecord 8131 int 7\nrecord 15302 int 0\n"
            "record 8316 hex 000000000000000001000000020000000000000000000000\n"
            "record 16110 int 1\nrecord 16112 int 5\nrecord 16113 int 0\nrecord 16111 int64 100\n");
    const Answer answer = sendCopyRequest(records);
    EXPECT_TRUE(answer.result);
    EXPECT_EQ(answer.replies, std::vector<std::string>{});
    EXPECT_EQ(
        alerts(),
        std::vector<std::string>{
            "7 2 '': Updated synchronous storage policy copy [Vault].\n"
            "Storage Policy Copy type modified from Sync to Selective"
            "Storage policy copy name was changed from [Offsite] to [Vault].\n"
            "Multiplexing factor was changed from [1] to [3].\n"
            "Combine stream factor was changed from [0] to [6].\n"
            "'Hardware Compression' is on.\n"
            "Auxiliary copy fallen behind alert enabled.\n"
            "Jobs that are over X days old and have not yet been fully copied .changed from [ 0 ]days to "
            "[ 5 ]days.\n"
            "To be copied data is changed from [ 0 ]GB to [ 100 ]GB.\n"
            "Aux copy delay days changed from 0 to 7.\n"
            "Changed Vello full from clear to set.\n"
            "Changed Store Priming from clear to set.\n"
            "'Active' flag was off.\n"
            "Financial calendar deleted for copy.\n"
            "Store key on media flag changed from '[OFF]' to '[ON]'.\n"
            "Demultiplexing flag changed from '[OFF]' to '[ON]'.\n"
            "Use Alternate Data Paths when Resources are offline flag changed from '[OFF]' to '[ON]'.\n"
            "Use Alternate Data Paths when Resources are offline wait time changed from '[0]' to "
            "'[5400]'.\n"
            "Use preferred data path option is turned off.\n"
            "Combine Streams flag changed from '[OFF]' to '[ON]'.\n"});
    // The parameters of the same rows, with their typed arguments; the copy types by their text ids.
    EXPECT_EQ(
        auditRecords(),
        std::vector<std::string>{
            "0x5400000e 1 18/2: 0x5500001a(Daily backups) 0x5500001b(Offsite) 0x5500058c(" +
            std::to_string(0x550001d7) + "|" + std::to_string(0x550001d8) +
            ") 0x55000011(Vault) 0x55000057(1|3) 0x550003bb(0|6) 0x5500002a() 0x55000424() "
            "0x5500042a(0|5) 0x55000429(0|100) 0x55000050(0|7) 0x5500034c(clear|set) 0x5500034d(clear|set) "
            "0x5500002c() 0x55000056(1) 0x55000077() 0x55000064() 0x550001f5() 0x550001f4(0|0|1|30) "
            "0x550001e1() 0x55000058() 0x55000047(0x5500053e [2])"});
    EXPECT_EQ(
        rows("SELECT name, type, isActive, maxMultiplex, delayedDays, calendarId FROM archGroupCopy WHERE "
             "id = 2"),
        std::vector<std::string>{"Vault|2|0|3|7|0"});
}

}  // namespace

namespace {

// A change line is kept whole, however long the texts that make it.
TEST(CopyChangeLines, GrowToHoldLongTexts) {
    std::string alertText;
    VuZezAudit record(nullptr);
    EvEvent log;
    rules::CopyChangeDescription text(alertText, record, 0, log, "test");
    const std::string longName(3000, 'n');
    text.line("Storage policy copy name was changed from [%s] to [%s].\n", "Offsite", longName.c_str());
    EXPECT_EQ(alertText, "Storage policy copy name was changed from [Offsite] to [" + longName + "].\n");
}

}  // namespace

namespace {

// The new-store period is read as a signed 32-bit number from a copy record and as a 64-bit number from an
// XML request: each update prints it as what it read.
TEST(CopyChangeLines, TheNewStorePeriodIsPrintedAsEachUpdateReadsIt) {
    struct Case {
        rules::CopyChangeDescription::Update update;
        long long newPeriod;
        const char* line;
    };
    const Case cases[] = {
        {rules::CopyChangeDescription::Update::kByMessage, -1,
         "Create New Store Every 30 Days was changed to Every -1 Days.\n"},
        {rules::CopyChangeDescription::Update::kByMessage, 7,
         "Create New Store Every 30 Days was changed to Every 7 Days.\n"},
        {rules::CopyChangeDescription::Update::kByXml, 4294967296LL,
         "Create New Store Every 30 Days was changed to Every 4294967296 Days.\n"},
    };
    for (const Case& c : cases) {
        std::string alertText;
        VuZezAudit record(nullptr);
        EvEvent log;
        rules::CopyChangeDescription text(alertText, record, 0, log, "test");
        text.newStoreRows(c.update, true, 30, 3, c.newPeriod, 3, 0, 0, "");
        EXPECT_EQ(alertText, c.line) << c.newPeriod;
    }
}

}  // namespace
