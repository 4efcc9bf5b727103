// Deduplication stores: sealed and restarted as the store-sealing worker runs the procedure, a storage
// policy started over, and a copy's store and sub-stores as the export and the store update read them.
#include <gtest/gtest.h>

#include "Db/Proc/ArchPerformStartOver.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/archCopyStartNewSIDBStore.h"
#include "MediaWorld.h"

using namespace world;

namespace {

class DedupStoreProcs : public MediaWorldTest {
  protected:
    // Adds a second active store, 502, on the Daily primary copy, with its own sub-store and its
    // own job 1004. A seal of the whole copy then has two stores with data to seal.
    void SetUp() override {
        MediaWorldTest::SetUp();
        // A second active store of the Daily primary copy, with data of its own.
        execSql(R"sql(
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, zoneraId, ClientId) VALUES (502, 'Store_Daily_B', 2, 21);
INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (11, 502, 0);
INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, ClientId, IdxAccessPathId) VALUES (502, 5021, 21, 0);
INSERT INTO JMJobDatastats (jobId, zoneraId, appId, archGrpId, archGrpCopyId, status, SIDBStoreId)
  VALUES (1004, 2, 52, 1, 11, 100, 502);
)sql");
    }
    // Builds one token per store in id order, as id:sealed:reason, where sealed is 1 when
    // SealedTime is above 0. Tests compare this string before and after a call to prove what
    // changed.
    std::string storesState() {
        return queryText(
            "SELECT group_concat(SIDBStoreId || ':' || (SealedTime > 0) || ':' || SealedReason, ' ') FROM "
            "(SELECT * FROM IdxSIDBStore ORDER BY SIDBStoreId)");
    }
};

using SealRow = ArchCopyStartNewSIDBStore_t;

// As the worker does: its transaction started, rows read one by one, committed at the first sealed store.
std::vector<SealRow> sealLikeTheWorker(int copyId, int reason, int storeId, int& rc, bool& committed) {
    // The procedure is built on this transaction, so its writes stay uncommitted until the loop
    // commits.
    DBtran tran;
    ArchCopyStartNewSIDBStore b(&tran);
    EXPECT_EQ(tran.startTran(), 0);
    b.setValues(copyId, reason, storeId);
    std::vector<SealRow> rows;
    int flag = 0;
    committed = false;
    // Reads rows until the code is no longer 0; 100 marks the end of the rows.
    while ((rc = getNextRow(&b, &flag, -1, 0)) == 0) {
        const SealRow& r = *b.getDataPtr();
        rows.push_back(r);
        // A row with a positive store id and copy id is a sealed store. The first such row commits
        // the transaction, and the loop keeps reading the remaining rows after the commit.
        if (r.o_SIDBStoreId > 0 && r.o_copyId > 0) {
            if (!committed) {
                EXPECT_EQ(tran.commitTran(), 0);
            }
            committed = true;
        } else {
            // Any other row is a refusal: its writes are rolled back and no further row is read.
            tran.rollbackTran();
            break;
        }
    }
    // If there was no row or no sealed store, nothing was committed, and the transaction is rolled
    // back here.
    if (!committed) tran.rollbackTran();
    return rows;
}

TEST_F(DedupStoreProcs, SealedStoresComeBackInOrderAfterTheCommitInTheLoop) {
    int rc = 0;
    bool committed = false;
    // Store id 0 seals every active store of the copy, here with reason 5.
    std::vector<SealRow> rows = sealLikeTheWorker(kDailyPrimary, 5, 0, rc, committed);
    EXPECT_EQ(rc, 100);
    EXPECT_TRUE(committed);
    ASSERT_EQ(rows.size(), 2u);
    // New store ids come from the database, so the first is read as the smallest id above 502. The
    // second is the next id, e.g. 503 and 504.
    const long long firstNew = queryInt("SELECT MIN(SIDBStoreId) FROM IdxSIDBStore WHERE SIDBStoreId > 502");
    EXPECT_EQ(std::make_tuple(rows[0].o_copyId, rows[0].o_SIDBStoreId, rows[0].o_newSIDBStoreId,
                              rows[0].o_sealedReason),
              std::make_tuple(kDailyPrimary, 500, static_cast<int>(firstNew), 5));
    EXPECT_STREQ(rows[0].o_SIDBStoreName, "Store_Daily");
    EXPECT_EQ(std::string(rows[0].o_newSIDBStoreName), "Store_Daily_" + std::to_string(firstNew));
    EXPECT_EQ(std::make_tuple(rows[1].o_SIDBStoreId, rows[1].o_newSIDBStoreId),
              std::make_tuple(502, static_cast<int>(firstNew) + 1));
    EXPECT_STREQ(rows[1].o_SIDBStoreName, "Store_Daily_B");
    // Committed: both old stores sealed, the new ones in their place with the old partitions.
    EXPECT_EQ(storesState(), "500:1:5 502:1:5 " + std::to_string(firstNew) + ":0:0 " +
                                 std::to_string(firstNew + 1) + ":0:0");
    // The copy's current store becomes the first new store. The copy now lists four stores: two
    // sealed and two new.
    EXPECT_EQ(queryInt("SELECT SIDBStoreId FROM archGroupCopy WHERE id = 11"), firstNew);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archCopySIDBStore WHERE copyId = 11"), 4);
    // The new store's sub-store copies the client and access path of store 500's partition.
    EXPECT_EQ(
        queryText("SELECT ClientId || ':' || IdxAccessPathId FROM IdxSIDBSubStore WHERE SIDBStoreId = " +
                  std::to_string(firstNew)),
        "20:600");
}

TEST_F(DedupStoreProcs, SealOfOneStoreLeavesTheOthers) {
    int rc = 0;
    bool committed = false;
    // Naming store 502 seals only that store; store 500 stays the copy's current store.
    std::vector<SealRow> rows = sealLikeTheWorker(kDailyPrimary, 0, 502, rc, committed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].o_SIDBStoreId, 502);
    EXPECT_EQ(queryInt("SELECT SIDBStoreId FROM archGroupCopy WHERE id = 11"), 500);
}

// Each refusal returns one row whose copy id holds the refusal code and whose store id is 0.
// Nothing is committed, and the stores keep their state.
TEST_F(DedupStoreProcs, RefusalsNameTheirReasonAndChangeNothing) {
    const std::string before = storesState();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int copyId;
        int refusal;
    } cases[] = {
        {"not a deduplication copy", [] {}, kDailyOffsite, -100},
        {"an unknown copy", [] {}, 4242, -100},
        {"a store under reconstruction",
         [] { execSql("UPDATE IdxSIDBStore SET Status = 2 WHERE SIDBStoreId = 502"); }, kDailyPrimary, -6},
        {"a store being moved", [] { execSql("UPDATE IdxSIDBStore SET Status = 3 WHERE SIDBStoreId = 500"); },
         kDailyPrimary, 53049},
        {"no data to seal",
         [] {
             execSql(
                 "UPDATE IdxSIDBStore SET Status = 0; DELETE FROM JMJobDatastats WHERE archGrpCopyId = 11");
         },
         kDailyPrimary, -3},
        {"a copy on a global deduplication policy",
         [] { execSql("INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId) VALUES (11, 3)"); },
         kDailyPrimary, -200},
    };
    // The arrangements accumulate: each case runs on top of the changes made by the cases before
    // it. So status 2 on 502 is still set when 500 gets status 3, and "no data to seal" first
    // resets every status. Reordering the cases changes which condition each one meets.
    for (const Case& c : cases) {
        c.arrange();
        int rc = 0;
        bool committed = false;
        std::vector<SealRow> rows = sealLikeTheWorker(c.copyId, 0, 0, rc, committed);
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_FALSE(committed) << c.what;
        EXPECT_EQ(std::make_tuple(rows[0].o_copyId, rows[0].o_SIDBStoreId), std::make_tuple(c.refusal, 0))
            << c.what;
        // before is taken once, before any arrangement. storesState does not read Status, so the
        // Status updates don't change it.
        EXPECT_EQ(storesState(), before) << c.what;
    }
}

TEST_F(DedupStoreProcs, StartOverListsTheSubclientsAndMakesTheirNextBackupFull) {
    // Weekly's primary copy deduplicates through Daily, so Daily's start-over takes in beta's db too.
    execSql("INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId) VALUES (21, 1)");
    // A storage policy id alone starts it over, and one row comes back per subclient.
    ArchPerformStartOver b(nullptr);
    b.setValues(kDaily);
    int rc = 0;
    auto rows = fetchAll(b, rc);
    EXPECT_EQ(rc, 100);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> seen;
    // Each row is checked for no error. subclientName is checked for non-null before the names are
    // joined, since a std::string cannot be built from a null pointer.
    for (const auto& r : rows) {
        EXPECT_EQ(r.errorCode, 0);
        EXPECT_EQ(r.errorMsg, nullptr);
        ASSERT_NE(r.subclientName, nullptr);
        seen.push_back(std::string(r.clientName) + "/" + r.appTypeName + "/" + r.instanceName + "/" +
                       r.backupsetName + "/" + r.subclientName + "/" + std::to_string(r.appTypeId));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"alpha/File System/default/defaultBackupSet/default/33",
                                              "alpha/File System/default/nightly/docs/33",
                                              "beta/SQL Server/inst5/defaultBackupSet/db/22"}));
    // Every listed subclient (50, 51 and 52) gets the Convert Next Backup To Full property set to
    // 1.
    EXPECT_EQ(
        queryText(
            "SELECT group_concat(componentNameId) FROM APP_SubClientProp WHERE attrName = 'Convert Next "
            "Backup To Full' AND attrVal = '1'"),
        "50,51,52");

    // An unknown policy gives a single error row with no subclient.
    ArchPerformStartOver unknown(nullptr);
    unknown.setValues(4242);
    rows = fetchAll(unknown, rc);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(rows[0].errorCode, 0);
    EXPECT_STREQ(rows[0].errorMsg, "Storage policy [4242] does not exist.");
    EXPECT_EQ(rows[0].subclientName, nullptr);
}

TEST_F(DedupStoreProcs, StoreOfACopyWithItsSettingsAndSizes) {
    MMGetSIDBStoreByCopy b(nullptr);
    // With store 0 the answer is store 500, the store archGroupCopy names for copy 11, even though
    // 502 is on the same copy. Passing 502 selects that store instead.
    b.setValues(kDailyPrimary, 0, 0);
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    const auto& r = *b.getDataPtr();
    EXPECT_EQ(std::make_tuple(r.o_SIDBStoreId, r.o_zoneraId, r.o_copyId, r.o_nDataInstance, r.o_silosInCache,
                              r.o_siloRestoreMAId, r.o_diskFreeThresholdMB, r.o_SubStoreCount, r.o_Version),
              std::make_tuple(500, 2, 11, 2, 1, 20, 5000, 1, 11));
    EXPECT_STREQ(r.o_SIDBStoreName, "Store_Daily");
    EXPECT_STREQ(r.o_zoneraAliasName, "Keelhall01");
    EXPECT_STREQ(r.o_copyName, "Primary");
    EXPECT_STREQ(r.o_siloRestoreMAName, "ma1");
    EXPECT_STREQ(r.o_clientName, "ma1");
    EXPECT_EQ(std::make_tuple(r.o_SizeOfStoreMB, r.o_SizeOfBackup), std::make_tuple(4LL, 100LL));
    EXPECT_STREQ(r.o_DeDupSavingsPercent, "75.00");

    MMGetSIDBStoreByCopy named(nullptr);
    named.setValues(kDailyPrimary, 502, 0);
    ASSERT_EQ(getOneRow(&named, false, -1, 0), 0);
    EXPECT_STREQ(named.getDataPtr()->o_SIDBStoreName, "Store_Daily_B");
    MMGetSIDBStoreByCopy none(nullptr);
    none.setValues(kDailyOffsite, 0, 0);
    // The offsite copy has no store and answers 100.
    EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

TEST_F(DedupStoreProcs, SubStoresWithTheirPathButNeverItsPassword) {
    MMGetSIDBStoreAndSubStoreInfo b(nullptr);
    // Store 500 has exactly one sub-store, 5001, and it comes back as a single row.
    b.setValues(500, 0, 2);
    int rc = 0;
    auto rows = fetchAll(b, rc);
    EXPECT_EQ(rc, 100);
    ASSERT_EQ(rows.size(), 1u);
    const auto& r = rows[0];
    EXPECT_EQ(std::make_tuple(r.o_SIDBStoreId, r.o_copyId, r.o_dedupeFlags, r.o_SubStoreId,
                              r.o_subStoreClientId, r.o_subStoreIdxAccessPathId, r.o_DiskFreeThresholdMB,
                              r.o_DiskFreeWarningThreshholdMB, r.o_maxNumOfAFsInSecFile),
              std::make_tuple(500, 11, 0x40000, 5001, 20, 600, 1000, 2000, 64));
    EXPECT_STREQ(r.o_Path, "/ddb/p1");
    EXPECT_STREQ(r.o_PathUserName, "ddbuser");
    // The path user name comes back, while the password is returned empty.
    EXPECT_STREQ(r.o_PathPassword, "");
    EXPECT_STREQ(r.o_ClientName, "ma1");
    EXPECT_STREQ(r.o_ClientHostName, "ma1.example");
    EXPECT_STREQ(r.o_subStoreSIDBSnapPath, "/ddb/p1/snap");
    // 4194304 bytes is 4 × 1024 × 1024, the same 4 MB the store-by-copy read reports as
    // o_SizeOfStoreMB.
    EXPECT_EQ(r.o_TotalDataSizeBytes, 4194304LL);
    EXPECT_EQ(r.o_maxValuesSubStoreStats, nullptr);

    MMGetSIDBStoreAndSubStoreInfo unknown(nullptr);
    unknown.setValues(4242, 0, 2);
    // An unknown store gives no rows and still ends with 100.
    EXPECT_TRUE(fetchAll(unknown, rc).empty());
    EXPECT_EQ(rc, 100);
}

}  // namespace
