// A copy's SILO application, the data paths it may use and its jobs.
#include "Db/Proc/ArchAddSiloDataPath.h"
#include "Db/Proc/archCheckSiloAppId.h"
#include "Db/Proc/archViewSILOJobsByCopy.h"
#include "ProcCall.h"

// Copy 12 carries SILO application 501 and SIDB store 44, copy 13 is the other copy of policy 1
// and has a flags value, and copy 14 has neither; subclient 501 is the application itself.
class Silo : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Deduped", "siloAppId = 501, SIDBStoreId = 44");
        addCopy(13, 1, "Silo copy", "flags = 524288");
        addCopy(14, 1, "Plain");
        addSubclient(501, 1, "alpha", 33, 1, 7, "silo set", 1);
        // Data path 900 belongs to the copy that carries application 501 and 901 to the plain
        // copy; the refusal with code 3 below depends on this split.
        execSql("INSERT INTO MMDataPath (DataPathId, CopyId) VALUES (900, 12), (901, 14)");
        execSql("INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName) VALUES (44, 'Store A')");
    }
};

TEST_F(Silo, CheckNamesTheSiloApplicationAndWhatStandsBehindIt) {
    // Copy 12's siloAppId 501 resolves through the subclient added in SetUp to its client, agent,
    // instance and backup set, whose ids and names the row must match.
    auto answer = call<ArchCheckSiloAppId>(12);
    ASSERT_EQ(answer.rows.size(), 1u) << answer.error;
    const auto& r = answer.rows[0];
    EXPECT_EQ(r.o_siloAppId, 501);
    EXPECT_STREQ(r.o_subClientName, "silo set");
    EXPECT_EQ(r.o_clientId, 1);
    EXPECT_STREQ(r.o_clientName, "alpha");
    EXPECT_EQ(r.o_appTypeId, 33);
    EXPECT_STREQ(r.o_appTypeName, "Agent 33");
    EXPECT_EQ(r.o_instanceId, 1);
    EXPECT_STREQ(r.o_instanceName, "Instance 1");
    EXPECT_EQ(r.o_backupSetId, 7);
    EXPECT_STREQ(r.o_backupSetName, "Set 7");
    // The silo copy comes back as copy 13, the policy's other copy, not the copy that was asked
    // about.
    EXPECT_EQ(r.o_siloCopyId, 13);
    EXPECT_STREQ(r.o_siloCopyName, "Silo copy");

    // A copy without a SILO application still answers one row, with id 0 and an empty name; only
    // an unknown copy, 99, answers no row.
    auto plain = call<ArchCheckSiloAppId>(14);
    ASSERT_EQ(plain.rows.size(), 1u);
    EXPECT_EQ(plain.rows[0].o_siloAppId, 0);
    EXPECT_STREQ(plain.rows[0].o_subClientName, "");
    EXPECT_TRUE(call<ArchCheckSiloAppId>(99).rows.empty());
}

TEST_F(Silo, AddPathLinksTheSiloApplicationOrAnswersWhyNot) {
    // Each link row is rendered as component:path:precedence and joined with spaces, so
    // "501:900:1" means exactly one link exists.
    const std::string links =
        "SELECT group_concat(componentNameId || ':' || dataPathId || ':' || precedence, ' ') "
        "FROM APP_AppToDataPath";
    struct Case {
        int siloAppId, dataPathId;
        int retVal;
    } cases[] = {
        {501, 900, 0}, {501, 900, 0},  // already linked: kept as it is
        {502, 900, 1},                 // no such application
        {501, 999, 2},                 // no such data path
        {501, 901, 3},                 // a path of a copy without this SILO application
    };
    for (const Case& c : cases) {
        auto answer = call<ArchAddSiloDataPath>(c.siloAppId, c.dataPathId);
        ASSERT_EQ(answer.rows.size(), 1u) << answer.error;
        EXPECT_EQ(answer.rows[0].retVal, c.retVal) << c.siloAppId << "/" << c.dataPathId;
        // This is checked after every case, refusals included, so a refusal writes nothing.
        EXPECT_EQ(queryText(links), "501:900:1");
    }
}

TEST_F(Silo, JobsOfTheCopysSiloApplication) {
    // Jobs 7 and 8 belong to application 501, and job 9 to another application, so it must never
    // be listed; job 8's byte counts exceed the 32-bit range.
    execSql(
        "INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, totalCompBytes, "
        "totalUncompBytes, userName) VALUES (7, 2, 501, 1, 100, 200, 10, 20, 'bob'), "
        "(8, 3, 501, 3, 300, 0, 5000000000, 6000000000, 'eve'), (9, 2, 101, 1, 1, 2, 3, 4, 'x')");
    // The second and third arguments are the policy and the copy; rc 100 is the end of the rows
    // after both were fetched.
    auto all = call<ArchViewSILOJobsByCopy>(0, 1, 12, 0, 0, 0);
    ASSERT_EQ(all.rc, 100) << all.error;
    ASSERT_EQ(all.rows.size(), 2u);
    const auto& j = all.rows[0];
    EXPECT_EQ(j.o_jobId, 7);
    EXPECT_EQ(j.o_zoneraId, 2);
    EXPECT_EQ(j.o_jobStatus, 1);
    EXPECT_STREQ(j.o_SIDBStoreName, "Store A");
    EXPECT_EQ(j.o_startTime, 100);
    EXPECT_EQ(j.o_endTime, 200);
    // The backup size is taken from totalUncompBytes (20) and the size on media from
    // totalCompBytes (10).
    EXPECT_EQ(j.o_sizeOfBackup, 20);
    EXPECT_EQ(j.o_sizeOnMedia, 10);
    EXPECT_STREQ(j.o_userName, "bob");
    // 6000000000 must come back whole, so the size columns hold 64-bit values.
    EXPECT_EQ(all.rows[1].o_sizeOfBackup, 6000000000LL);

    // A first argument of 2 instead of 0 narrows the two jobs to one.
    EXPECT_EQ(call<ArchViewSILOJobsByCopy>(2, 1, 12, 0, 0, 0).rows.size(), 1u);
    EXPECT_TRUE(call<ArchViewSILOJobsByCopy>(0, 2, 12, 0, 0, 0).rows.empty());  // not a copy of policy 2
    EXPECT_TRUE(call<ArchViewSILOJobsByCopy>(0, 1, 14, 0, 0, 0).rows.empty());  // no SILO application
}
