// The storage policy information cursor on a small world of policies, copies and data paths.
#include <gtest/gtest.h>

#include <string>

#include "CursorRun.h"
#include "Db/Cursor/archGroupInfo.h"
#include "TestDb.h"

namespace {

// The columns a case looks at, in one line.
std::string infoOf(const ArchGroupInfo_t& r) {
    return "copy=" + std::to_string(r.defaultCopyId) + " '" + r.defaultCopyName +
           "' dedupe=" + std::to_string(r.numDeDupCopies) + " streams=" + std::to_string(r.numAllStreams) +
           " apps=" + std::to_string(r.numApplications) + " host=" + std::to_string(r.hostClientId) +
           " pool=" + std::to_string(r.drivePoolId) + "/" + std::to_string(r.drivePoolType) +
           " lib=" + std::to_string(r.libraryId) + " tz=" + std::to_string(r.timeZoneId) +
           " logSP=" + std::to_string(r.logSP) + " '" + r.logSPName +
           "' logFor=" + std::to_string(r.SPCountIsLogSPFor);
}

class PolicyInfoCursor : public DbTest {
  protected:
    void SetUp() override {
        // Policy 1 takes the place of the holder of subclients of no policy that every database has.
        execSql(
            "INSERT OR REPLACE INTO archGroup (id, name, description, defaultCopy, maxStreams, type, incrSP, "
            "SIBlockSizeKB, "
            "AuxCopyAlertGB, AuxCopyAlertDays, flags, TimeZoneType, TimeZone, SubclientExtensionTimeStamp, "
            "logSP) VALUES "
            "(1, 'Gold', 'weekday backups', 11, 4, 1, 2, 128, 7, 3, 64, 1, 'pacific standard time', 99, 0),"
            "(2, 'Logs', NULL, 21, 1, 1, 0, 0, 0, 0, 0, 0, 'Nowhere Time', 0, 0),"
            "(3, 'NoCopy', NULL, NULL, 1, 1, 0, 0, 0, 0, 0, 0, NULL, 0, 2),"
            "(4, 'L2', NULL, 0, 1, 1, 0, 0, 0, 0, 0, 0, NULL, 0, 2),"
            "(5, 'L3', NULL, 0, 1, 1, 0, 0, 0, 0, 0, 0, NULL, 0, 2),"
            "(6, 'Dangling', NULL, 61, 1, 1, 0, 0, 0, 0, 0, 0, NULL, 0, 99)");
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, name, dedupeFlags) VALUES "
            "(11, 1, 'Primary', 262144), (12, 1, 'Dedupe 2', 262145), (13, 1, 'Plain', 1), "
            "(21, 2, 'Log copy', 0), (61, 6, 'Orphan pool', 0)");
        // Copy 11: a path without the default bit on pool 8 and the default one on pool 5; copy 21: a
        // default path with neither media agent nor drive pool; copy 61: a default path on a drive pool
        // whose master pool is missing.
        execSql(
            "INSERT INTO MMDataPath (CopyId, Flag, HostClientId, DrivePoolId) VALUES "
            "(11, 0, 88, 8), (11, 3, 55, 5), (21, 1, NULL, NULL), (61, 1, 66, 6)");
        execSql(
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolType, MasterPoolId) VALUES (5, 2, 40), (8, 9, "
            "80), "
            "(6, 4, 60)");
        execSql("INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (40, 400), (80, 800)");
        execSql("INSERT INTO archStream (archGroupCopyId) VALUES (11), (11), (11), (12)");
        execSql(
            "INSERT INTO APP_Application (id, clientId, dataArchGrpID, logArchGrpID) VALUES "
            "(1, 1, 1, 1), (2, 1, 1, 2), (3, 1, 2, 1), (4, 1, 3, 3)");
        execSql(
            "INSERT INTO SchedTimeZone (TimeZoneID, TimeZoneStdName) VALUES (7, 'Pacific Standard Time')");
    }
};

}  // namespace

TEST_F(PolicyInfoCursor, OnePolicyWithItsDefaultCopyPathAndLogRelations) {
    struct Case {
        int policy;
        std::string info;
    } cases[] = {
        // The default path's media agent, pool and library; dedupe copies by bit 262144; an application
        // that is the policy's data and log subclient counts once; the time zone by name.
        {1, "copy=11 'Primary' dedupe=2 streams=3 apps=3 host=55 pool=5/2 lib=400 tz=7 logSP=0 '' logFor=0"},
        // NULL media agent and drive pool give 0; log policy of three others.
        {2, "copy=21 'Log copy' dedupe=0 streams=0 apps=2 host=0 pool=0/0 lib=0 tz=0 logSP=0 '' logFor=3"},
        // No default copy: nothing of a copy or its path.
        {3, "copy=0 '' dedupe=0 streams=0 apps=1 host=0 pool=0/0 lib=0 tz=0 logSP=2 'Logs' logFor=0"},
        // A drive pool without its master pool gives neither type nor library; a log policy that is
        // not there has no name.
        {6,
         "copy=61 'Orphan pool' dedupe=0 streams=0 apps=0 host=66 pool=6/0 lib=0 tz=0 logSP=99 '' logFor=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        CursorAnswer a = runCursorWith<ArchGroupInfo>(infoOf, nullptr, c.policy);
        EXPECT_EQ(a.rc, 100) << a.error;
        EXPECT_EQ(a.rows, std::vector<std::string>{c.info});
    }
}

TEST_F(PolicyInfoCursor, PolicyOwnColumnsComeAsStored) {
    ArchGroupInfo info(nullptr);
    info.setValues(1);
    info.setIsolationType(4);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0) << info.getErrorStr(-1);
    const ArchGroupInfo_t& r = *info.getDataPtr();
    EXPECT_EQ(cursortest::allColumns<ArchGroupInfo>(r),
              "1|2|11|4|1|2|128|7|3|64|Primary|2|3|3|55|400|5|2|1|7|pacific standard time|Gold|weekday "
              "backups|99|0||0");
}

TEST_F(PolicyInfoCursor, APolicyThatIsNotThereGivesNoRow) {
    ArchGroupInfo info(nullptr);
    info.setValues(42);
    EXPECT_EQ(getOneRow(&info, false, -1, 0), 100);
}

TEST_F(PolicyInfoCursor, ReadsTheCallersUncommittedCopy) {
    // The copy-creation handler builds the cursor on its own transaction.
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    execSql("UPDATE archGroup SET defaultCopy = 13 WHERE id = 1");
    ArchGroupInfo info(&tran);
    info.setValues(1);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    EXPECT_EQ(info.getDataPtr()->defaultCopyId, 13);
    EXPECT_STREQ(info.getDataPtr()->defaultCopyName, "Plain");
    tran.rollbackTran();
}
