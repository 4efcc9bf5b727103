// The data paths a copy can use, and default data paths for the copies that depend on a copy.
#include "Db/Proc/archGetDataPathsForCopy.h"
#include "Db/Proc/archSetDefaultDataPathForDependentCopies.h"
#include "ProcCall.h"

// Policies 1 to 4 each bring a copy with the id given last to addPolicy (11, 21, 31, 41), and
// copies 12 and 32 are added beside them. Copy 41 is left without any data path.
class DataPaths : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite");
        addPolicy(2, "Pool", 0x100, 21);
        addPolicy(3, "Other", 0, 31);
        addCopy(32, 3, "Has default");
        addPolicy(4, "Aux", 0, 41);
        // Library 8 has an alias and a mount path, while library 9 has neither, so the tape row
        // shows the fallback to the library's own name and a mount path type of 0.
        execSql(
            "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, LibraryAttribute) "
            "VALUES "
            "(8, 'lib8', 'Disk Library', 3, 4), (9, 'Tape1', '', 1, 0)");
        execSql("INSERT INTO MMMountPath (MountPathId, LibraryId, MountPathTypeId) VALUES (1, 8, 2)");
        execSql("INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (5, 8), (6, 9)");
        execSql(
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, MasterPoolId) VALUES "
            "(60, 'DiskPool', 2, 5), (61, 'TapePool', 0, 6)");
        execSql("INSERT INTO APP_Client (id, name, releaseId) VALUES (70, 'ma1', 16)");
        execSql("INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName) VALUES (3, 'Scratch')");
        // Copy 11 has a tape path with flag 0 and spare group 3 and a disk path with flag 1. Copy
        // 21's disk path, with a chunk size of 2048, is the one the dependent-copy test hands on.
        execSql(
            "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, ChunkSizeMB, "
            "FlushBlockSizeKB) VALUES (11, 61, 70, 0, 3, 8192, 64), (11, 60, 70, 1, 0, 4096, 512), "
            "(21, 60, 70, 1, 0, 2048, 256), (12, 60, 70, 0, 0, 0, 0), (32, 61, 70, 1, 0, 0, 0)");
    }
    // "copy:drivePool:flag ..." of every data path, in copy and path order.
    static std::string paths() {
        // Gives the whole table in a fixed order, so one string comparison shows every path that
        // was added, changed or left alone.
        return queryText(
            "SELECT group_concat(CopyId || ':' || DrivePoolId || ':' || Flag, ' ') FROM "
            "(SELECT * FROM MMDataPath ORDER BY CopyId, DataPathId)");
    }
};

TEST_F(DataPaths, ACopysDataPathsWithTheirPoolAgentLibraryAndSpareGroup) {
    // Copy 11 has two rows. The pool 60 row comes first even though it was inserted after the pool
    // 61 row.
    auto answer = call<ArchGetDataPathsForCopy>(11, 0, 0, 1, 0, 0, 0, 1);
    ASSERT_EQ(answer.rc, 100) << answer.error;
    ASSERT_EQ(answer.rows.size(), 2u);
    const auto& disk = answer.rows[0];
    EXPECT_EQ(disk.drivePoolId, 60);
    EXPECT_STREQ(disk.drivePoolName, "DiskPool");
    EXPECT_EQ(disk.drivePoolType, 2);
    EXPECT_EQ(disk.mountPathTypeId, 2);
    EXPECT_EQ(disk.zorozUdedeId, 70);
    EXPECT_STREQ(disk.zorozUdedeName, "ma1");
    EXPECT_EQ(disk.zorozUdedeReleaseId, 16);
    EXPECT_EQ(disk.libraryId, 8);
    EXPECT_EQ(disk.libraryTypeId, 3);
    EXPECT_STREQ(disk.libraryAliasName, "Disk Library");
    EXPECT_EQ(disk.libraryAttribute, 4);
    EXPECT_EQ(disk.spareGroupId, 0);
    EXPECT_EQ(disk.DPChunkSizeMB, 4096);
    EXPECT_EQ(disk.DPBlockSizeKB, 512);
    EXPECT_EQ(disk.HWCompressionPossible, 0);
    EXPECT_EQ(disk.DeviceTypeId, 1);
    EXPECT_EQ(disk.clientId, 70);
    const auto& tape = answer.rows[1];
    EXPECT_EQ(tape.drivePoolId, 61);
    EXPECT_STREQ(tape.libraryAliasName, "Tape1");  // no alias: the library's own name
    EXPECT_EQ(tape.mountPathTypeId, 0);
    EXPECT_EQ(tape.spareGroupId, 3);
    EXPECT_STREQ(tape.spareGroupName, "Scratch");
    EXPECT_EQ(tape.HWCompressionPossible, 1);
    EXPECT_EQ(tape.DeviceTypeId, 0);

    // Passing pool 61 as the second argument narrows the answer to that pool's single path.
    EXPECT_EQ(call<ArchGetDataPathsForCopy>(11, 61, 0, 1, 0, 0, 0, 1).rows.size(), 1u);
    // A copy with no data path is not an error: the call ends with return code 100 and no rows.
    auto none = call<ArchGetDataPathsForCopy>(41, 0, 0, 4, 0, 0, 0, 1);
    EXPECT_EQ(none.rc, 100);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(DataPaths, DependentCopiesGetTheCopysDefaultDataPath) {
    // Ties copies 12, 31 and 32 to policy 2, the policy whose copy is 21.
    execSql(
        "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (12, 2, 1), (31, 2, 1), "
        "(32, 2, 1)");
    // Kind 1: the copies tied to the global policy whose copy it is. 12 has a path to the same pool and
    // agent, which becomes its default; 31 has none and gets one like the copy's; 32 keeps its own default.
    auto answer = call<ArchSetDefaultDataPathForDependentCopies>(21, 1);
    EXPECT_EQ(answer.rc, 100) << answer.error;
    // Traced against the fixture: 12:60:0 becomes 12:60:1, 31 gains 31:60:1, and 32 keeps its own
    // 32:61:1. Copy 11's paths are untouched.
    EXPECT_EQ(paths(), "11:61:0 11:60:1 12:60:1 21:60:1 31:60:1 32:61:1");
    // The new path takes its chunk size from copy 21's path, so the result is 2048 rather than 0.
    EXPECT_EQ(queryInt("SELECT ChunkSizeMB FROM MMDataPath WHERE CopyId = 31"), 2048);

    // Kind 2: the copies that write their media through the copy.
    execSql("UPDATE archGroupCopy SET destMediaCopyId = 11 WHERE id = 41");
    EXPECT_EQ(call<ArchSetDefaultDataPathForDependentCopies>(11, 2).rc, 100);
    EXPECT_EQ(queryText("SELECT DrivePoolId || ':' || Flag FROM MMDataPath WHERE CopyId = 41"), "60:1");
}

TEST_F(DataPaths, NothingToGiveOrAnUnknownKindIsAnError) {
    // The snapshot is compared after both failed calls, showing that a failing call leaves every
    // data path unchanged.
    const std::string before = paths();
    // Copy 41 has no data path to give, and 4 is not a kind the procedure knows.
    for (auto [copy, kind] : {std::pair{41, 1}, std::pair{21, 4}}) {
        auto answer = call<ArchSetDefaultDataPathForDependentCopies>(copy, kind);
        // A failure is neither 0 nor 100, and its error text names the procedure.
        EXPECT_NE(answer.rc, 0);
        EXPECT_NE(answer.rc, 100);
        EXPECT_NE(answer.error.find("archSetDefaultDataPathForDependentCopies"), std::string::npos);
    }
    EXPECT_EQ(paths(), before);
}
