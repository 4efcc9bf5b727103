// Manager stand-ins that read or change the application, storage-pool and control-host tables.
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "TestDb.h"
#include "host/log/MMDebug.h"
#include "managers/AdaptersBase.h"
#include "managers/ForcedResults.h"
#include "managers/JMAppMgr.h"
#include "managers/MMSDSStoragePoolDB.h"
#include "managers/TWMMSnapAPI.h"

namespace {

// Three applications: ids 2 and 4 use data policy 7 and id 3 uses data policy 8; the log policies
// are 9 for id 2 and 7 for ids 3 and 4. TearDown clears forced results so a failure forced in one
// test can't reach the next.
class ManagerLookups : public DbTest {
  protected:
    void SetUp() override {
        execSql(
            "INSERT INTO APP_Application (id, clientId, appTypeId, dataArchGrpID, logArchGrpID, "
            "subclientName) VALUES "
            "(4, 1, 33, 7, 7, 'default'), (2, 1, 33, 7, 9, 'docs'), (3, 2, 33, 8, 7, 'db')");
    }
    void TearDown() override { managers::clearForcedResults(); }
};

}  // namespace

// The list starts with 99 to show it is replaced, not appended to. Only the data policy counts, so
// id 3, which has 7 just as its log policy, is left out. A policy with no rows gives an empty
// list.
TEST_F(ManagerLookups, SubclientsOfAPolicyComeInIdOrder) {
    JMAppMgr jm;
    std::list<int> ids{99};
    ASSERT_EQ(jm.getSubClientListForArchGroup(7, ids), 0);
    EXPECT_EQ(ids, (std::list<int>{2, 4}));
    ASSERT_EQ(jm.getSubClientListForArchGroup(5, ids), 0);
    EXPECT_TRUE(ids.empty());
}

// Moving from 7 to 1 rewrites the data policy and the log policy separately, wherever each is 7.
// Id 2 gets data 1 and keeps log 9, id 3 keeps data 8 and gets log 1, and id 4 gets 1 for both.
TEST_F(ManagerLookups, MovingSubclientsChangesTheDataAndLogPoliciesThatAreTheSource) {
    ApplicationQuery query;
    ASSERT_EQ(query.updateAppIdsSPs(7, 1, nullptr), 0);
    EXPECT_EQ(queryText("SELECT group_concat(id || ':' || dataArchGrpID || ':' || logArchGrpID, ' ') FROM "
                        "(SELECT * FROM APP_Application ORDER BY id)"),
              "2:1:9 3:8:1 4:1:1");
}

// A missing GDSPId returns 100, and getErrorCode then reports the same 100; after a hit it reports
// 0.
TEST_F(ManagerLookups, StoragePoolOfAGlobalPolicy) {
    execSql(
        "INSERT INTO MMSDSStoragePool (StoragePoolId, StoragePoolName, LibraryId, GDSPId, Flags) VALUES "
        "(5, 'pool5', 12, 40, 4096)");
    MMDebug log;
    MMSDSStoragePoolDB pools(log);
    MMSDSStoragePool_t row;
    ASSERT_EQ(pools.getInfoByGDSPId(40, row, nullptr), 0);
    EXPECT_EQ(row.StoragePoolId, 5);
    EXPECT_STREQ(row.StoragePoolName, "pool5");
    EXPECT_EQ(row.Flags, 4096);
    EXPECT_EQ(pools.getErrorCode(), 0);

    EXPECT_EQ(pools.getInfoByGDSPId(41, row, nullptr), 100);
    EXPECT_EQ(pools.getErrorCode(), 100);
}

// The host name matches regardless of case, yet the stored spelling comes back. No match returns 0
// and leaves controlHostId at 0.
TEST_F(ManagerLookups, ControlHostIsFoundByItsNameWhateverTheCase) {
    execSql(
        "INSERT INTO SMControlHost (ControlHostId, SnapVendorName, SMHostName, SMHostUserName, "
        "SMHostPassword, "
        "ClientId) VALUES (6, 'NetApp', 'svm-east', 'admin', 'secret-form', 31)");
    TWMMSnapAPI snap(1);
    SMControlHostInfo info;
    ASSERT_EQ(snap.getControlHostInfoByHostName("SVM-East", info), 1);
    EXPECT_EQ(info.controlHostId, 6);
    EXPECT_EQ(info.hostName, "svm-east");
    EXPECT_EQ(info.userName, "admin");
    EXPECT_EQ(info.clientId, 31);

    SMControlHostInfo none;
    EXPECT_EQ(snap.getControlHostInfoByHostName("svm-west", none), 0);
    EXPECT_EQ(none.controlHostId, 0);
}

// The forced 547 comes back as the result and no row is changed: both rows with data policy 7
// remain.
TEST_F(ManagerLookups, ForcedFailureReachesTheCaller) {
    managers::forceResult("ApplicationQuery::updateAppIdsSPs", 547);
    ApplicationQuery query;
    EXPECT_EQ(query.updateAppIdsSPs(7, 1, nullptr), 547);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_Application WHERE dataArchGrpID = 7"), 2);
}

struct UtcCase {
    const char* text;
    int year, month, day, hour, minute, second;
    unsigned long seconds;
};

class JobTimeConversion : public ::testing::TestWithParam<UtcCase> {};

TEST_P(JobTimeConversion, DatabaseTimeIsReadAsUtc) {
    const UtcCase& c = GetParam();
    DB_DATETIME t;
    t.year = static_cast<int16_t>(c.year);
    t.month = static_cast<uint16_t>(c.month);
    t.day = static_cast<uint16_t>(c.day);
    t.hour = static_cast<uint16_t>(c.hour);
    t.minute = static_cast<uint16_t>(c.minute);
    t.second = static_cast<uint16_t>(c.second);
    EXPECT_EQ(JMAppMgr::DbDatetimeToUlongUTCTime(t), c.seconds) << c.text;
}

// An all-zero datetime gives 0, like the epoch. 2001-09-09 01:46:40 is exactly 1000000000 seconds,
// and 2024-02-29 23:59:59 checks that the leap day is counted.
INSTANTIATE_TEST_SUITE_P(Times, JobTimeConversion,
                         ::testing::Values(UtcCase{"empty", 0, 0, 0, 0, 0, 0, 0},
                                           UtcCase{"epoch", 1970, 1, 1, 0, 0, 0, 0},
                                           UtcCase{"billennium", 2001, 9, 9, 1, 46, 40, 1000000000},
                                           UtcCase{"leap day", 2024, 2, 29, 23, 59, 59, 1709251199}));
