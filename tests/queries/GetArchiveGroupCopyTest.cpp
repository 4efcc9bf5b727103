// The copy list of a storage policy (reply 8014) as the console reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QueryTest.h"

namespace {

// Drives EvArchMgr::onMsgGetArchiveGroupCopy for one storage policy and checks its single reply
// frame. The frame holds an optional summary page (9310 with the XML details, then 9311), one
// record per copy, and then a trailer record. copies() sends the scope in field 8 and the policy
// id in field 12, and splits the items after the summary into records with recordsOf. recordTags
// builds a record's expected tag list around the shared retention tags. kTiB sizes the pending
// data that sets the fallen-behind item 9744.
constexpr long long kTiB = 1024LL * 1024 * 1024 * 1024;
// These are the same ten tags the property sheet test filters out; every copy record carries them
// between its head and its tail.
const std::vector<uint32_t> kRetention = {8035, 8037, 9559, 8451, 9787, 8489, 9094, 9095, 9592, 9233};

// The tags of one copy's record: `head` up to its retention items, the retention items, then `tail`.
std::vector<uint32_t> recordTags(std::vector<uint32_t> head, const std::vector<uint32_t>& tail) {
    // head is taken by value, so the caller's vector stays unchanged.
    head.insert(head.end(), kRetention.begin(), kRetention.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class CopyList : public QueryTest {
  protected:
    // Policy 2 "Daily" (snapshot management through control host 7) with
    //   11 "Primary-01": primary, follows global deduplication policy 9, writes to a disk library;
    //   12 "Offsite":    secondary copy (type 2) with a selective rule, a SILO copy of subclient 5, writing
    //                    its media through the copy 91 of global aux-copy policy 9; 30 TiB still to copy;
    //   13 "Snap":       the primary snapshot copy, source of the snapshot-to-tape backup copy.
    // Policy 9 "Global" with copy 91; policy 8 "Empty" without copies.
    CopyList() {
        // Policy flags 2048 (0x800) make control host 7 appear in the copy records. siloAppId 5 on
        // copy 12 points at the APP_Application row behind its SILO items. The JMJobDatastats row
        // gives copy 12 one pending job of 30 TiB.
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, defaultSnapCopy, name, flags, maxStreams) VALUES "
            "(2, 11, 13, 'Daily', 2048, 4), (9, 91, 0, 'Global', 0, 12), (8, 0, 0, 'Empty', 0, 1);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, type, isActive, sourceCopyId, "
            "dedupeFlags, "
            "extendedFlags, destMediaCopyId, siloAppId, isSnapCopy, flags, maxMultiplex, startTime, endTime, "
            "encType, encKeyLen) VALUES "
            "(11, 2, 1, 'Primary-01', 1, 1, 0, 134217728, 0, 0, 0, 0, 131072, 5, 100, 200, 3, 256), "
            "(12, 2, 2, 'Offsite', 2, 1, 11, 2097152, 2, 91, 5, 0, 0, 1, 0, 0, 0, 0), "
            "(13, 2, 3, 'Snap', 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0), "
            "(91, 9, 1, 'Global primary', 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0);"
            "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (11, 9, 0);"
            "INSERT INTO archSelectiveCopy (copyId, type, numPeriod, dayNumber) VALUES (12, 3, 2, 5);"
            "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, monthStart) VALUES "
            "(11, 30, 2, 1), (12, 90, 4, 1), (13, 7, 1, 1), (91, 365, 1, 1);"
            "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled, sourceCopyId) VALUES (2, 1, 13);"
            "INSERT INTO SMControlHost (ControlHostId, SMHostName) VALUES (7, 'dfm-a');"
            "INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId) VALUES (2, 7);"
            "INSERT INTO APP_Client (id, name) VALUES (101, 'ma-a'), (201, 'fileserver');"
            "INSERT INTO APP_bNYType (type, name) VALUES (1, 'File System');"
            "INSERT INTO APP_InstanceName (id, name) VALUES (1, 'DefaultInstance');"
            "INSERT INTO APP_BackupSetName (id, name) VALUES (1, 'defaultBackupSet');"
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, subclientName) "
            "VALUES "
            "(5, 201, 1, 1, 1, 'silo');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, LibraryTypeId) VALUES (1, 'disk', 3);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, MasterPoolId) VALUES "
            "(1, 'pool', 10001, 1);"
            "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (1, 'spares', 1);"
            "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) "
            "VALUES "
            "(1, 11, 1, 101, 7, 1);"
            "INSERT INTO JMBkpStats (jobId, totalUncompBytes) VALUES (1, " +
            std::to_string(30 * kTiB) +
            ");"
            "INSERT INTO JMJobDatastats (jobId, archGrpId, archGrpCopyId, status, disabled, dataType) VALUES "
            "(1, 2, 12, 1, 0, 1);");
    }

    // records stays empty unless exactly one frame arrived.
    struct Reply {
        long long result = -1;
        std::vector<evreply::Frame> frames;
        std::vector<std::vector<evreply::Item>> records;  // after the summary page
    };
    Reply copies(uint32_t user, long long policyId, unsigned scope = 7) {
        auto info = request(
            user, "field 8 " + std::to_string(scope) + "\nfield 12 " + std::to_string(policyId) + "\n");
        Reply r;
        r.result = send<&EvArchMgr::onMsgGetArchiveGroupCopy>(*info);
        r.frames = replies(*info);
        if (r.frames.size() != 1) return r;
        const auto& items = r.frames[0].items;
        // When the reply opens with summary item 9310, splitting starts at index 2 to skip the two
        // summary items. Otherwise it starts at item 0, as in an error reply.
        r.records = recordsOf(items, !items.empty() && items[0].tag == 9310 ? 2 : 0);
        return r;
    }
};

}  // namespace

TEST_F(CopyList, ThePolicysCopiesAfterItsSummaryPageAndBeforeItsTrailer) {
    const Reply r = copies(kAdmin, 2);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].replyId, 8014u);
    // result counts the copy records written: three here.
    EXPECT_EQ(r.result, 3);
    ASSERT_GE(r.frames[0].items.size(), 2u);
    EXPECT_EQ(r.frames[0].items[0].tag, 9310u);
    // The summary's first item carries the XML details, tagged with the policy id.
    EXPECT_NE(textFrom(r.frames[0].items[0], 0).find("<StoragePolicyDetails id=\"2\""), std::string::npos);
    EXPECT_EQ(r.frames[0].items[1].tag, 9311u);
    ASSERT_EQ(r.records.size(), 4u) << "three copies and the trailer";

    // Every copy record carries these ten SILO items. A copy without a SILO subclient sends them
    // empty.
    const std::vector<uint32_t> silo = {9336, 9335, 9435, 9333, 9334, 9521, 2044, 2042, 8074, 2043};
    const std::vector<uint32_t> tail = {9524, 9608, 9556, 9716, 9581, 9582, 9744, 9839, 2052};
    // Only the primary's head has 9479, the global deduplication policy it follows. Only the
    // secondary's head has 8315, its selective rule.
    std::vector<uint32_t> primaryHead = {2041, 9479, 8432, 8081, 8082, 8459, 8130, 8104};
    primaryHead.insert(primaryHead.end(), silo.begin(), silo.end());
    EXPECT_EQ(tagsOf(r.records[0]), recordTags(primaryHead, tail));
    std::vector<uint32_t> secondaryHead = {2041, 8432, 8315, 8081, 8082, 8459, 8130, 8104};
    secondaryHead.insert(secondaryHead.end(), silo.begin(), silo.end());
    // Copy 12 alone adds 9555, because it writes its media through copy 91 of another policy.
    EXPECT_EQ(tagsOf(r.records[1]),
              recordTags(secondaryHead, {9524, 9608, 9556, 9555, 9716, 9581, 9582, 9744, 9839, 2052}));
    EXPECT_EQ(tagsOf(r.records[3]), (std::vector<uint32_t>{9400, 9590, 9305}));

    // The copy record of a 10-byte name is 98 bytes: 21 fields, the name, its NUL and three zero bytes.
    const evreply::Item& record = r.records[0][0];
    // Of the 21 fields: field 2 is copy id 11, field 3 is policy 2, field 5 (byte 20) is the
    // primary mark, fields 15 and 16 are encType 3 and encKeyLen 256, and field 19 is dedupeFlags
    // 134217728.
    ASSERT_EQ(record.value.size(), 98u);
    const std::vector<int32_t> fields = {7, 1, 11, 2, 0, 1,   0, 0, 1,         1, 100,
                                         0, 0, 0,  1, 3, 256, 1, 0, 134217728, 0};
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(int32At(record, i * 4), fields[i]) << "field " << i;
    EXPECT_EQ(textFrom(record, 84), std::string("Primary-01\0\0\0\0", 14));
    EXPECT_EQ(int32At(r.records[2][0], 20), 1) << "the primary snapshot copy counts as primary";
    EXPECT_EQ(int32At(r.records[1][0], 20), 0);

    const auto& primary = r.records[0];
    EXPECT_EQ(textFrom(itemOf(primary, 9479), 4), "Global");
    // The primary carries copy 13's id (0x0d) and its name here, because
    // archMaterializeSnapshotProp names copy 13 as the source.
    EXPECT_EQ(textFrom(itemOf(primary, 8130), 0), std::string("\x0d\0\0\0Snap", 8))
        << "the snapshot-to-tape source of a primary copy without its own";
    // The 3 is the LibraryTypeId of the disk library on the primary's data path.
    EXPECT_EQ(int32At(itemOf(primary, 8081)), 3);
    EXPECT_EQ(textFrom(itemOf(primary, 2042), 4), "ma-a");
    EXPECT_EQ(textFrom(itemOf(primary, 8074), 4), "N/A") << "a disk library has no drive pool to name";
    EXPECT_EQ(textFrom(itemOf(primary, 2043), 4), "N/A");
    EXPECT_EQ(textFrom(itemOf(primary, 9336), 0), std::string(4, '\0')) << "not a SILO copy";
    EXPECT_EQ(int32At(itemOf(primary, 8035)), 30);
    // dfm-a appears because policy 2 has flag 2048 and is linked to control host 7.
    EXPECT_EQ(textFrom(itemOf(primary, 9524), 4), "dfm-a");
    EXPECT_EQ(int32At(itemOf(primary, 9744)), 0);
    // Item 9839 holds the copy's startTime 100 and endTime 200.
    const evreply::Item& window = itemOf(primary, 9839);
    EXPECT_EQ(int32At(window, 0), 100);
    EXPECT_EQ(int32At(window, 4), 200);

    const auto& offsite = r.records[1];
    // Item 8315 is 20 bytes: policy 2, copy 12, then type 3, numPeriod 2 and dayNumber 5 from
    // archSelectiveCopy.
    const evreply::Item& rule = itemOf(offsite, 8315);
    ASSERT_EQ(rule.value.size(), 20u);
    EXPECT_EQ(int32At(rule, 0), 2);
    EXPECT_EQ(int32At(rule, 4), 12);
    EXPECT_EQ(int32At(rule, 8), 3);
    EXPECT_EQ(int32At(rule, 12), 2);
    EXPECT_EQ(int32At(rule, 16), 5);
    EXPECT_EQ(textFrom(itemOf(offsite, 8130), 4), "Primary-01");
    EXPECT_EQ(textFrom(itemOf(offsite, 9336), 4), "fileserver");
    EXPECT_EQ(textFrom(itemOf(offsite, 9335), 4), "File System");
    EXPECT_EQ(textFrom(itemOf(offsite, 9435), 4), "DefaultInstance");
    EXPECT_EQ(textFrom(itemOf(offsite, 9333), 4), "defaultBackupSet");
    // Item 9334 holds the subclient id 5 followed by its name.
    EXPECT_EQ(textFrom(itemOf(offsite, 9334), 0), std::string("\5\0\0\0silo", 8));
    // The destination item gives policy 9, its maxStreams 12 and its name from byte 8.
    const evreply::Item& destination = itemOf(offsite, 9555);
    EXPECT_EQ(int32At(destination, 0), 9);
    EXPECT_EQ(int32At(destination, 4), 12);
    EXPECT_EQ(textFrom(destination, 8), "Global");
    EXPECT_EQ(int32At(itemOf(offsite, 9556)), 2);
    EXPECT_EQ(int32At(itemOf(offsite, 9716)), 0) << "a copy holding jobs may not move to a NAS library";
    EXPECT_EQ(int32At(itemOf(offsite, 9744)), 1) << "30 TiB against the default 25";

    // In the trailer, 9305 carries policy 2's flags 2048. 9590 is 1 with only the
    // materialize-snapshot row enabled.
    EXPECT_EQ(int32At(r.records[3][0]), 1);
    EXPECT_EQ(int32At(r.records[3][1]), 1);
    EXPECT_EQ(int32At(r.records[3][2]), 2048);
    EXPECT_TRUE(noOpenTransaction());
}

// The rules, retention actions and media agents' systems of a list are read for all its copies at once:
// each copy still shows its own, and a copy without one shows none of a neighbour's.
TEST_F(CopyList, EachCopyShowsItsOwnRulesAndItsMediaAgentsSystem) {
    // The rows for copy 91 and the EntityType 1 row belong to no listed copy's retention action,
    // so a neighbour's value leaking in would show. The new data paths put copy 12 on client 102
    // and copy 13 on client 101.
    execSql(
        "DELETE FROM archAgingRule WHERE copyId = 13;"
        "INSERT INTO archAgingRuleExtended (copyId, retentionRule, retentionDays) VALUES (12, 8, 28), "
        "(12, 2, 14), (91, 4, 99);"
        "INSERT INTO MMEntityAction (EntityType, EntityId, ActionType, Value1, Value2) VALUES "
        "(2, 11, 4, 5, 6), (2, 12, 3, 50, 60), (1, 12, 4, 70, 80), (2, 91, 4, 90, 95);"
        "INSERT INTO simOperatingSystem (id, name, osId) VALUES (7, 'Linux', 19), (8, 'Windows', 23);"
        "UPDATE APP_Client SET simOperatingSystemId = 7 WHERE id = 101;"
        "INSERT INTO APP_Client (id, name, simOperatingSystemId) VALUES (102, 'ma-b', 8);"
        "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag) VALUES "
        "(2, 12, 1, 102, 7), (3, 13, 1, 101, 7);");
    const Reply r = copies(kAdmin, 2);
    ASSERT_EQ(r.records.size(), 4u) << "three copies and the trailer";
    const auto& primary = r.records[0];
    const auto& offsite = r.records[1];
    const auto& snap = r.records[2];
    auto has = [](const std::vector<evreply::Item>& record, uint32_t tag) {
        const std::vector<uint32_t> tags = tagsOf(record);
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    };

    EXPECT_EQ(int32At(itemOf(primary, 8035)), 30);
    EXPECT_EQ(int32At(itemOf(offsite, 8035)), 90);
    // Copy 13's missing rule is logged, and the walk goes on without a retention item for it.
    EXPECT_FALSE(has(snap, 8035)) << "copy 13 has no rule";
    EXPECT_TRUE(log.contains("Failed to look up the retention rule of the copy."));

    // Item 9787 holds the retention action's second value first; another action or entity type is not it.
    EXPECT_EQ(int32At(itemOf(primary, 9787), 0), 6);
    EXPECT_EQ(int32At(itemOf(primary, 9787), 4), 5);
    EXPECT_EQ(int32At(itemOf(offsite, 9787), 0), 0);
    EXPECT_EQ(int32At(itemOf(offsite, 9787), 4), 0);

    // Copy 12's extended rules in kind order, then an empty record; the others have none.
    EXPECT_EQ(int32At(itemOf(offsite, 8433), 4), 2);
    EXPECT_EQ(int32At(itemOf(offsite, 8433), 8), 14);
    EXPECT_EQ(int32At(itemOf(offsite, 8434), 4), 8);
    EXPECT_EQ(int32At(itemOf(offsite, 8434), 8), 28);
    EXPECT_EQ(int32At(itemOf(offsite, 8435), 0), 0);
    EXPECT_FALSE(has(primary, 8433));
    EXPECT_FALSE(has(snap, 8433));

    // Item 8104 is the osId of the client on the copy's data path: client 101 gives 19 and client
    // 102 gives 23. Copy 13's path on client 101 also gives 19.
    EXPECT_EQ(int32At(itemOf(primary, 8104)), 19);
    EXPECT_EQ(int32At(itemOf(offsite, 8104)), 23);
    EXPECT_EQ(int32At(itemOf(snap, 8104)), 19);
    EXPECT_EQ(textFrom(itemOf(offsite, 2042), 4), "ma-b");
    EXPECT_TRUE(noOpenTransaction());
}

TEST_F(CopyList, APolicyWithoutCopiesSendsItsTrailerAlone) {
    // Policy 8 has no copies, so result is 0 and the only record is the trailer, which here holds
    // only 9305.
    const Reply r = copies(kAdmin, 8);
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(tagsOf(r.records[0]), (std::vector<uint32_t>{9305}));
}

TEST_F(CopyList, FailuresStopTheWalkEndTheReplyAndLeaveNoTransaction) {
    struct Case {
        const char* name;
        const char* sql;
        long long policyId;
        long long result;
        size_t records;  // after the summary page
        uint32_t lastTag;
        const char* logged;
    };
    // Each case keeps the change of the one before.
    const Case cases[] = {
        {"an unknown policy has no copy list", "", 77, 0, 1, evreply::kErrorItemTag, ""},
        {"the destination policy cannot be read", "UPDATE archGroup SET defaultCopy = 0 WHERE id = 9", 2, 1,
         2, 9556, "Error retrieving archGroup info for copy [91] in EvArchMgr::lookupArchiveGroupCopy(): "},
        {"the SILO subclient cannot be read", "DROP TABLE APP_bNYType", 2, 1, 2, evreply::kErrorItemTag, ""},
    };
    // The destination case sends copy 11's full record and cuts copy 12 at 9556, hence result 1
    // and two records. The SILO items come before 9556 in copy 12's record, so the SILO case fails
    // there, even with the destination change still in place. Copy 11, with siloAppId 0, still
    // gets its full record.
    for (const Case& c : cases) {
        if (*c.sql) execSql(c.sql);
        const Reply r = copies(kAdmin, c.policyId);
        ASSERT_EQ(r.frames.size(), 1u) << c.name;
        EXPECT_EQ(r.result, c.result) << c.name;
        ASSERT_EQ(r.records.size(), c.records) << c.name;
        EXPECT_EQ(r.records.back().back().tag, c.lastTag) << c.name;
        // A failure ends the frame on the same tag that ends the last record, so no trailer
        // follows it.
        EXPECT_EQ(tagsOf(r.frames[0]).back(), c.lastTag) << c.name << ": no trailer";
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        }
        EXPECT_TRUE(noOpenTransaction()) << c.name;
    }
    // After all the changes, the unknown policy's error text is checked once more, on its own.
    const Reply unknown = copies(kAdmin, 77);
    EXPECT_EQ(textFrom(unknown.records[0].back(), 4), "Get Archive Group [77] Copy list failed.");
}

TEST_F(CopyList, AUserWithoutRightsOnThePolicyGetsNoneOfItsCopies) {
    grantPolicyRights(kOperator, 9);
    // The operator holds rights on policy 9 only, so the list of policy 2 is refused with a lone
    // error item.
    const Reply refused = copies(kOperator, 2);
    ASSERT_EQ(refused.frames.size(), 1u);
    EXPECT_EQ(tagsOf(refused.frames[0]), (std::vector<uint32_t>{evreply::kErrorItemTag}));
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(copies(kOperator, 9).result, 1);
}
