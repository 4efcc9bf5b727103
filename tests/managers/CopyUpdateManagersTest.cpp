// The platform answers a copy update relies on: the administrative jobs running on a copy, the reset of a
// copy's deduplication snapshots and the data-aging enable time of a copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseReaders.h"
#include "ManagerWorld.h"
#include "host/log/MMDebug.h"
#include "managers/IDXSIDBSubStoreDB.h"
#include "managers/MMEntityActionDB.h"
#include "managers/TWManageDBForJM.h"

namespace {

class CopyUpdateManagers : public ManagerWorld {};

struct RunningJobs {
    const char* name;
    std::vector<int> types;
    bool wholePolicy;
    bool running;
    std::string jobs;
};

TEST_F(CopyUpdateManagers, AdministrativeJobsOfACopyAreFoundByKind) {
    // Job 1: an admin job (kind 104) on copy 2; job 2: a waiting admin job (kind 74) of the policy naming no
    // copy; job 3: a backup (a subclient's job) on copy 2; job 4: a finished-and-killed admin job on copy 2.
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId, jobType) VALUES "
        "(1, 2, 1, 7, 2, 0, 104), (2, 2, 2, 7, 0, 0, 74), (3, 2, 1, 7, 2, 5, 13), (4, 2, 3, 7, 2, 0, 13)");
    const std::vector<RunningJobs> cases = {
        {"any kind", {}, false, true, "1"},
        {"listed kind", {13, 104, 74}, false, true, "1"},
        {"kinds not running", {53, 57}, false, false, ""},
        {"the policy's jobs too", {74}, true, true, "2"},
        {"the policy's jobs not asked for", {74}, false, false, ""},
    };
    TWManageDBForJM jobs;
    for (const RunningJobs& c : cases) {
        bool running = !c.running;
        std::string text;
        ASSERT_TRUE(
            jobs.areAdminJobsRunningForArchGroupCopy(7, 2, running, nullptr, c.wholePolicy, c.types, &text))
            << c.name;
        EXPECT_EQ(running, c.running) << c.name;
        EXPECT_EQ(text, c.jobs) << c.name;
    }
    managers::forceResult("TWManageDBForJM::areAdminJobsRunningForArchGroupCopy", 5);
    bool running = false;
    EXPECT_FALSE(jobs.areAdminJobsRunningForArchGroupCopy(7, 2, running, nullptr, false, {}, nullptr));
}

TEST_F(CopyUpdateManagers, TheSnapshotsOfTheCopysStoresAreForgotten) {
    execSql(
        "INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (2, 5, 4), (3, 6, 4);"
        "INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, SIDBSnapPath, LastSnapTime, LastSnapJobId, "
        "SnapLogSequence) VALUES (5, 1, '/snap/a', 100, 9, 'q1'), (5, 2, '/snap/b', 200, 8, 'q2'), "
        "(6, 3, '/snap/c', 300, 7, 'q3')");
    MMDebug log;
    IDXSIDBSubStoreDB subStores(log);
    ASSERT_EQ(subStores.resetSIDBSubStoreSnapInfoByCopy(2, nullptr), 0) << subStores.getErrorText();
    EXPECT_EQ(queryRows("SELECT SubStoreId, SIDBSnapPath, LastSnapTime, LastSnapJobId, SnapLogSequence FROM "
                        "IdxSIDBSubStore ORDER BY SubStoreId"),
              (std::vector<std::string>{"1||0|0|", "2||0|0|", "3|/snap/c|300|7|q3"}));
    // A copy without a store has nothing to forget.
    EXPECT_EQ(subStores.resetSIDBSubStoreSnapInfoByCopy(4, nullptr), 0);
}

TEST_F(CopyUpdateManagers, TheEnableTimeIsStoredAndItsTextsTellBeforeAndAfter) {
    std::string firstBefore, secondBefore, firstAfter, secondAfter;
    ASSERT_EQ(MMEntityActionDB::setOrUpdateEnableTime(2, 2, 4, 100, 200, firstBefore, secondBefore,
                                                      firstAfter, secondAfter, nullptr),
              0);
    EXPECT_EQ(firstBefore + "|" + secondBefore + "|" + firstAfter + "|" + secondAfter, "||100|200");
    ASSERT_EQ(MMEntityActionDB::setOrUpdateEnableTime(2, 2, 4, 150, 200, firstBefore, secondBefore,
                                                      firstAfter, secondAfter, nullptr),
              0);
    EXPECT_EQ(firstBefore + "|" + secondBefore + "|" + firstAfter + "|" + secondAfter, "100|200|150|200");
    long long first = 0, second = 0;
    ASSERT_EQ(MMEntityActionDB::getEntityActionValues(2, 2, 4, first, second), 0);
    EXPECT_EQ(first, 150);
    EXPECT_EQ(second, 200);
    EXPECT_EQ(queryRows("SELECT COUNT(*) FROM MMEntityAction"), std::vector<std::string>{"1"});
}

}  // namespace
