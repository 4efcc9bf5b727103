// The data paths that may take over a copy: the candidate list of the copy configuration and reply 8343.
#include <gtest/gtest.h>

#include "QueryTest.h"
#include "core/events/EvMessageContainer.h"

namespace {

// Fixture that seeds policy 3 with copy 5 (three data paths) and copy 6 (none). Its helpers switch
// the media agent rights check on or off, write rights rows, and ask for candidates either
// directly or through reply 8343.
class FailoverCandidates : public QueryTest {
  protected:
    // Copy 5 of policy 3 has three data paths: two on drive pool 1 of the disk library 1 (through media
    // agents 101 and 102), one on drive pool 2 of the tape library 2 (media agent 103).
    FailoverCandidates() {
        // Data path 1 has flag 7, and paths 2 and 3 have flag 6. Path 3 has no spare group (0) and
        // a different chunk size and block size, which the tests read back.
        execSql(
            "INSERT INTO archGroup (id, name, defaultCopy) VALUES (3, 'Daily', 5);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (5, 3, 1, 'Primary'), "
            "(6, 3, 2, 'Empty');"
            "INSERT INTO APP_Client (id, name) VALUES (101, 'ma-a'), (102, 'ma-b'), (103, 'ma-c');"
            "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, LibraryAttribute) "
            "VALUES "
            "(1, 'disk', 'Disk 1', 3, 0), (2, 'tape', 'Tape 2', 1, 9);"
            "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1), (2, 2);"
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) "
            "VALUES "
            "(1, 'pool 1', 10001, 101, 1), (2, 'pool 2', 1, 103, 2);"
            "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (1, 'spares', 1);"
            "INSERT INTO MMMountPath (MountPathId, MountPathName, MountPathTypeId, MasterPoolId, LibraryId) "
            "VALUES (1, '/srv/a', 4, 1, 1);"
            "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, "
            "ChunkSizeMB, FlushBlockSizeKB) VALUES (1, 5, 1, 101, 7, 1, 4096, 64), "
            "(2, 5, 1, 102, 6, 1, 4096, 64), (3, 5, 2, 103, 6, 0, 2048, 256);");
    }
    // Writes the setting as 1 or 0 with INSERT OR REPLACE, so a test can flip it more than once.
    static void maCheck(bool on) {
        execSql(std::string("INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES "
                            "('MMS2_CONFIG_CHECK_USER_MA_RIGHT', ") +
                (on ? "1" : "0") + ")");
    }
    // Adds one rights row. The tests pass entity types and rights as plain numbers: 11 with 8 for
    // a media agent, 9 for a library and 18 for a copy.
    static void grant(uint32_t user, int entityType, int entityId, int right) {
        execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (" +
                std::to_string(user) + ", " + std::to_string(entityType) + ", " + std::to_string(entityId) +
                ", " + std::to_string(right) + ")");
    }
    // Calls getCopyFailoverCandidates for policy 3 on a fresh EvArchMgr and returns the list it
    // filled; found takes the call's return value.
    static std::vector<CopyFailoverConfigurationSetItem> candidates(uint32_t user, unsigned selectMode,
                                                                    unsigned copyId, bool& found,
                                                                    EvMessageContainer* reason = nullptr) {
        EvArchMgr mgr;
        std::vector<CopyFailoverConfigurationSetItem> list(1);  // emptied first
        found = mgr.getCopyFailoverCandidates(user, selectMode, 3, copyId, 0, list, reason);
        return list;
    }
    // Reply 8343 for the user, copy 5 unless said, split into its records.
    std::vector<std::vector<evreply::Item>> reply(uint32_t user, unsigned selectMode, unsigned copyId = 5) {
        // Field 16 carries policy 3, field 24 the copy and field 28 the select mode; field 8 is
        // sent as 2.
        auto info = request(user, "field 8 2\nfield 16 3\nfield 24 " + std::to_string(copyId) +
                                      "\nfield 28 " + std::to_string(selectMode) + "\n");
        EXPECT_EQ(send<&EvArchMgr::onMsgGetCopyFailoverCandidates>(*info), 1);
        const auto frames = replies(*info);
        EXPECT_EQ(frames.size(), 1u);
        std::vector<std::vector<evreply::Item>> records;
        // Returning here avoids indexing frames[0] after the non-fatal size check above has
        // already failed.
        if (frames.empty()) return records;
        EXPECT_EQ(frames[0].replyId, 8343u);
        // The first item echoes the select mode under tag 9162 and belongs to no record.
        EXPECT_EQ(frames[0].items.at(0).tag, 9162u);
        EXPECT_EQ(int32At(frames[0].items.at(0)), static_cast<int32_t>(selectMode));
        records.emplace_back();
        // From item 1 on, each item joins the current record, and a 2052 closes it and opens the
        // next. Three records therefore leave one trailing empty record.
        for (size_t i = 1; i < frames[0].items.size(); ++i) {
            records.back().push_back(frames[0].items[i]);
            if (frames[0].items[i].tag == 2052) records.emplace_back();
        }
        EXPECT_TRUE(records.back().empty()) << "the reply ends with a record end";
        // Drops the empty record opened after the last 2052.
        records.pop_back();
        return records;
    }
};

}  // namespace

TEST_F(FailoverCandidates, EachDataPathBecomesACandidateInProcedureOrder) {
    bool found = false;
    // Both 0x1000 and 0x2000 are set. The last line repeats the call with mode 0 to show that
    // siloDataPath then falls to 0.
    const auto list = candidates(kAdmin, 0x1000 | 0x2000, 5, found);
    EXPECT_TRUE(found);
    // There is one candidate per data path of copy 5, in the procedure's row order, so list[1] is
    // path 2 through agent 102.
    ASSERT_EQ(list.size(), 3u);
    const CopyFailoverConfigurationSetItem& a = list[0];
    EXPECT_EQ(a.zoneraId, 2);
    EXPECT_EQ(a.copyId, 5);
    EXPECT_EQ(a.zorozUdedeId, 101);
    EXPECT_EQ(a.drivePoolId, 1);
    EXPECT_EQ(a.flags, 0);
    EXPECT_EQ(a.libraryId, 1);
    EXPECT_EQ(a.spareGroupId, 1);
    EXPECT_EQ(a.dataPathId, 1);
    EXPECT_EQ(a.chunkSizeMB, 4096u);
    EXPECT_EQ(a.blockSizeKB, 64u);
    EXPECT_EQ(a.hardwareCompression, 0) << "a disk library cannot compress";
    EXPECT_EQ(a.hardwareEncryption, 0);
    EXPECT_EQ(a.siloDataPath, 1);
    EXPECT_EQ(a.extraFlag, 1);
    EXPECT_EQ(list[1].zorozUdedeId, 102);
    EXPECT_EQ(list[2].dataPathId, 3);
    // Path 3 is on the tape library, whose candidate reports 1 here, unlike the disk path.
    EXPECT_EQ(list[2].hardwareCompression, 1);
    EXPECT_EQ(candidates(kAdmin, 0, 5, found)[0].siloDataPath, 0);
}

TEST_F(FailoverCandidates, TheMediaAgentCheckDropsPathsOfAgentsTheUserMayNotManage) {
    grant(kGuest, 11, 101, 8);  // may manage media agent 101 only
    struct Case {
        bool check;
        bool copyRight;
        std::vector<int> agents;
    };
    const Case cases[] = {
        {false, false, {101, 102, 103}},  // the check is off
        {true, false, {101}},             // on: agents 102 and 103 are not the guest's
        {true, true, {101, 102, 103}},    // right 0 on the copy passes every path
    };
    for (const Case& c : cases) {
        maCheck(c.check);
        // Grants accumulate over the loop, so the copy right is added only for the last case,
        // after the cases that must not have it.
        if (c.copyRight) grant(kGuest, 18, 5, 0);
        // Clearing the log lets the denial check below see only this case's messages.
        log.clear();
        bool found = false;
        std::vector<int> agents;
        for (const auto& item : candidates(kGuest, 0, 5, found)) agents.push_back(item.zorozUdedeId);
        EXPECT_EQ(agents, c.agents) << c.check << c.copyRight;
        // The denial line names ma-b, so it appears only when the check cuts the list down to
        // agent 101; the guest shows in the log as User[3].
        EXPECT_EQ(log.contains("Copy[5] User[3]: Access to data path of media agent [ma-b] is denied"),
                  c.agents.size() == 1);
    }
}

// Copy 6 has no data path, and without drive pools it could have none.
void noDrivePools() { execSql("DELETE FROM MMDrivePool"); }

TEST_F(FailoverCandidates, NoCandidateAnswersFalseWithItsMessage) {
    noDrivePools();
    bool found = true;
    EvMessageContainer reason;
    // Filling the container first shows that the lookup sets its message id even when the
    // container already holds text.
    reason << "left over";
    EXPECT_TRUE(candidates(kAdmin, 0, 6, found, &reason).empty());
    EXPECT_FALSE(found);
    EXPECT_EQ(reason.GetMessageID(), 0x2300068e);
    EXPECT_TRUE(log.contains("No datapath can be found for the copy."));
    // With no container, the reason argument defaults to nullptr and the lookup must still answer
    // false.
    candidates(kAdmin, 0, 6, found);  // without a container
    EXPECT_FALSE(found);
}

TEST_F(FailoverCandidates, TheSelectModeChoosesTheBlocksOfEachRecord) {
    const std::vector<uint32_t> pathBlock = {9132, 9133, 9134};
    struct Case {
        const char* name;
        unsigned selectMode;
        std::vector<std::vector<uint32_t>> records;
    };
    // In the full modes the pool items vary: record 1, a second path on pool 1, has no 8061 or
    // 8407, and record 2, on pool 2, has 8061 but no 8407.
    const Case cases[] = {
        {"no bits above 0x7f: every block, the library block each time, no 8344",
         0x7f,
         {{9132, 9133, 9134, 8061, 8407, 9629, 9163, 8454, 2048, 9097, 9062, 8227, 2049, 2380, 9230, 8081,
           8314, 2052},
          {9132, 9133, 9134, 9629, 9163, 8454, 2048, 9097, 9062, 8227, 2049, 2380, 9230, 8081, 8314, 2052},
          {9132, 9133, 9134, 8061, 9629, 9163, 8454, 2048, 9097, 9062, 8227, 2049, 2380, 9230, 8081, 8314,
           2052}}},
        {"only 0x100: pool type, and the library block the first time its library comes up",
         0x100,
         {{8227, 2049, 2380, 9230, 8081, 8314, 2052},
          {8227, 2052},
          {8227, 2049, 2380, 9230, 8081, 8314, 2052}}},
        {"0x1000: every block with 8344 first",
         0x1000,
         {{8344, 9132, 9133, 9134, 8061, 8407, 9629, 9163, 8454, 2048, 9097, 9062, 8227, 2049, 2380, 9230,
           8081, 8314, 2052},
          {8344, 9132, 9133, 9134, 9629, 9163, 8454, 2048, 9097, 9062, 8227, 2049, 2380, 9230, 8081, 8314,
           2052},
          {8344, 9132, 9133, 9134, 8061, 9629, 9163, 8454, 2048, 9097, 9062, 8227, 2049, 2380, 9230, 8081,
           8314, 2052}}},
        {"0x200: the media agent block",
         0x200,
         {{2048, 9097, 9062, 8227, 2052}, {2048, 9097, 9062, 8227, 2052}, {2048, 9097, 9062, 8227, 2052}}},
    };
    for (const Case& c : cases) {
        // Each case sends a fresh request for the same seeded copy, and the records keep the data
        // path order.
        const auto records = reply(kAdmin, c.selectMode);
        ASSERT_EQ(records.size(), c.records.size()) << c.name;
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(tagsOf(records[i]), c.records[i]) << c.name << " " << i;
    }

    const auto records = reply(kAdmin, 0x1000);
    // With 0x1000, the leading 8344 of the first record carries 12.
    EXPECT_EQ(int32At(itemOf(records[0], 8344)), 12);
    EXPECT_EQ(textFrom(itemOf(records[0], 8061), 4), "pool 1");
    EXPECT_EQ(int32At(itemOf(records[0], 8407)), 4);
    EXPECT_EQ(textFrom(itemOf(records[0], 9629), 4), "Disk");
    EXPECT_EQ(textFrom(itemOf(records[2], 9629), 4), "Tape");
    EXPECT_EQ(textFrom(itemOf(records[2], 8454), 0), std::string("\0\0\0\0N/A", 7)) << "no spare group";
    EXPECT_EQ(textFrom(itemOf(records[1], 2048), 4), "ma-b");
    EXPECT_EQ(textFrom(itemOf(records[0], 2049), 4), "Disk 1");
    // The disk library's record reports -1 for 2380 and the tape record reports 1. The tape
    // record's 8314 equals its LibraryAttribute of 9.
    EXPECT_EQ(int32At(itemOf(records[0], 2380)), -1);
    EXPECT_EQ(int32At(itemOf(records[2], 2380)), 1);
    EXPECT_EQ(int32At(itemOf(records[2], 8314)), 9);
}

TEST_F(FailoverCandidates, LibrariesTheUserMayNotSeeAreLeftOut) {
    // With rights on the policy but none on a library or media agent, every record shrinks to the
    // pool type and the record end.
    grantPolicyRights(kOperator, 3);
    auto records = reply(kOperator, 0x100);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) EXPECT_EQ(tagsOf(r), (std::vector<uint32_t>{8227, 2052}));

    grant(kOperator, 9, 2, 0);  // sight of the tape library
    records = reply(kOperator, 0x100);
    // Record 0 stays short because its path is on the disk library, while record 2, on the now
    // visible tape library, gets the library block.
    EXPECT_EQ(tagsOf(records[0]), (std::vector<uint32_t>{8227, 2052}));
    EXPECT_EQ(tagsOf(records[2]), (std::vector<uint32_t>{8227, 2049, 2380, 9230, 8081, 8314, 2052}));

    // With the check on and agent 101 granted, record 0 gets its seven-item library block with no
    // right on the disk library itself.
    maCheck(true);
    grant(kOperator, 11, 101, 8);  // or a media agent the user may manage
    records = reply(kOperator, 0x100);
    EXPECT_EQ(tagsOf(records[0]).size(), 7u);
}

TEST_F(FailoverCandidates, ACopyWithoutCandidatesSaysSoInOneRecord) {
    noDrivePools();
    // No select mode field is sent, and the reply still opens with 9162.
    auto info = request(kAdmin, "field 16 3\nfield 24 6\n");
    send<&EvArchMgr::onMsgGetCopyFailoverCandidates>(*info);
    const auto frames = replies(*info);
    ASSERT_EQ(frames.size(), 1u);
    // The single record holds 9490, whose text starts at offset 0, followed by the record end.
    EXPECT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{9162, 9490, 2052}));
    EXPECT_EQ(textFrom(frames[0].items[1], 0), "No data path can be found for the copy.");
}

TEST_F(FailoverCandidates, AUserWithoutRightsOnThePolicyOrAClosedSessionGetsNoCandidate) {
    auto info = request(kGuest, "field 16 3\nfield 24 5\n");
    EXPECT_EQ(send<&EvArchMgr::onMsgGetCopyFailoverCandidates>(*info), 1);
    auto frames = replies(*info);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].items.size(), 1u);
    EXPECT_EQ(frames[0].items[0].tag, evreply::kErrorItemTag);
    EXPECT_EQ(int32At(frames[0].items[0]), 0x230006ed);

    // Naming a policy of their own does not open another policy's copy.
    execSql("INSERT INTO archGroup (id, name) VALUES (2, 'Own')");
    grantPolicyRights(kGuest, 2);
    // Field 16 names the guest's own policy 2 while copy 5 belongs to policy 3, and the reply is
    // still only the error item.
    info = request(kGuest, "field 16 2\nfield 24 5\n");
    send<&EvArchMgr::onMsgGetCopyFailoverCandidates>(*info);
    frames = replies(*info);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{evreply::kErrorItemTag}));

    info = request(kAdmin, "field 16 3\nfield 24 5\n");
    // With a closed session the handler writes nothing at all to the socket and only logs the
    // session.
    info->browserSessionId = kClosedSession;
    send<&EvArchMgr::onMsgGetCopyFailoverCandidates>(*info);
    EXPECT_TRUE(info->socket.received().empty());
    EXPECT_TRUE(log.contains("Browser session [20] is no longer valid."));
}
