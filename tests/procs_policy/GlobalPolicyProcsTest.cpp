// Tying copies to global policies, carrying their encryption and retention over, and listing global
// policies and the copies that depend on a storage pool or a library.
#include <functional>

#include "Db/Proc/ArchGetDependentCopyListByEntity.h"
#include "Db/Proc/archCopyUseGlobalAuxCopyPolicy.h"
#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archCopyUseGlobalPolicy.h"
#include "Db/Proc/archGlobalAuxCopyPolicyList.h"
#include "Db/Proc/archGlobalDedupePolicyList.h"
#include "Db/Proc/archGlobalNonDedupePolicyList.h"
#include "Db/Proc/archUpdateGACPDependentRetention.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "ProcCall.h"

class GlobalPolicies : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite");
        addCopy(13, 1, "Vault", "extendedFlags = 65536, encType = 1");
        addPolicy(2, "Pool A", 0x100 | 0x20, 21);
        addPolicy(6, "Pool B", 0x100, 61);
        addPolicy(3, "Aux Rules", 0x4000, 31);
        addPolicy(4, "Shared", 0x800000, 41);
        addPolicy(5, "Shared Dedupe", 0x800000 | 0x20, 51);
        addPolicy(7, "No Primary", 0x100, 71);
        execSql("DELETE FROM archGroupCopy WHERE id = 71");
        execSql("UPDATE archGroupCopy SET SIDBStoreId = 77, encType = 3, encKeyLen = 256 WHERE id = 21");
        execSql(
            "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, retentionJobs, archiverRetDays) "
            "VALUES (31, 30, 2, 5, 9)");
    }
    static long long copyColumn(int copyId, const std::string& column) {
        return queryInt("SELECT " + column + " FROM archGroupCopy WHERE id = " + std::to_string(copyId));
    }
};

TEST_F(GlobalPolicies, UseGlobalDedupeLinksTheCopyAsTheLinkTableReadsIt) {
    auto answer = call<ArchCopyUseGlobalDedupe>(12, 2);
    ASSERT_EQ(answer.rc, 100) << answer.error;
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(answer.rows[0].o_retVal, 0);

    ArchCopyToGlobalPolicy link(nullptr);
    link.setIsolationType(4);
    link.setWhere("CopyId = %d", 12);
    ASSERT_EQ(getOneRow(&link, false, -1, 0), 0);
    EXPECT_EQ(link.getDataPtr()->globalPolicyId, 2);
    EXPECT_EQ(link.getDataPtr()->flags, 1);
    EXPECT_EQ(copyColumn(12, "dedupeFlags") & 0x8040000, 0x8040000);
    EXPECT_EQ(copyColumn(12, "SIDBStoreId"), 77);

    // Tying it to the same policy again changes nothing; the other kinds mark the copy their own way.
    EXPECT_EQ(call<ArchCopyUseGlobalDedupe>(12, 2).rows.at(0).o_retVal, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archCopyToGlobalPolicy"), 1);
    ASSERT_EQ(call<ArchCopyUseGlobalAuxCopyPolicy>(11, 3, 0).rows.at(0).o_retVal, 0);
    EXPECT_EQ(copyColumn(11, "extendedFlags") & 0x2, 0x2);
    EXPECT_EQ(copyColumn(11, "destMediaCopyId"), 31);
    ASSERT_EQ(call<ArchCopyUseGlobalPolicy>(13, 4, 0).rows.at(0).o_retVal, 0);
    EXPECT_EQ(copyColumn(13, "extendedFlags") & 0x2000, 0x2000);
    EXPECT_EQ(queryText("SELECT group_concat(copyId || ':' || globalPolicyId || ':' || flags, ' ') FROM "
                        "(SELECT * FROM archCopyToGlobalPolicy ORDER BY copyId)"),
              "11:3:2 12:2:1 13:4:4");
}

TEST_F(GlobalPolicies, ALinkOfAnotherKindReplacesTheEarlierLinkAndItsMark) {
    // Copy 12 follows the global dedupe policy, then the global storage policy, then the aux copy policy:
    // each time only the newest kind's mark is left, beside its one link row.
    const struct {
        const char* what;
        std::function<int()> run;
        long long dedupeMark, extendedMarks;
        const char* link;
    } steps[] = {
        {"dedupe", [] { return call<ArchCopyUseGlobalDedupe>(12, 2).rows.at(0).o_retVal; }, 0x8000000, 0,
         "12:2:1"},
        {"storage", [] { return call<ArchCopyUseGlobalPolicy>(12, 4, 0).rows.at(0).o_retVal; }, 0, 0x2000,
         "12:4:4"},
        {"aux copy", [] { return call<ArchCopyUseGlobalAuxCopyPolicy>(12, 3, 0).rows.at(0).o_retVal; }, 0,
         0x2, "12:3:2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(step.run(), 0);
        EXPECT_EQ(copyColumn(12, "dedupeFlags") & 0x8000000, step.dedupeMark);
        EXPECT_EQ(copyColumn(12, "extendedFlags") & 0x2002, step.extendedMarks);
        EXPECT_EQ(queryText("SELECT group_concat(copyId || ':' || globalPolicyId || ':' || flags) FROM "
                            "archCopyToGlobalPolicy"),
                  step.link);
    }
    // Other flags of the copy stay as they were.
    execSql("UPDATE archGroupCopy SET extendedFlags = extendedFlags | 65536 WHERE id = 12");
    ASSERT_EQ(call<ArchCopyUseGlobalPolicy>(12, 4, 0).rows.at(0).o_retVal, 0);
    EXPECT_EQ(copyColumn(12, "extendedFlags"), 0x2000 | 65536);
}

TEST_F(GlobalPolicies, RefusalsAnswerTheirCodeAndTieNothing) {
    ASSERT_EQ(call<ArchCopyUseGlobalDedupe>(13, 6).rows.at(0).o_retVal, 0);  // 13 follows Pool B
    struct Case {
        const char* what;
        std::function<int()> run;
        int code;
    } cases[] = {
        {"dedupe: no such copy", [] { return call<ArchCopyUseGlobalDedupe>(99, 2).rows.at(0).o_retVal; }, 80},
        {"dedupe: no such policy", [] { return call<ArchCopyUseGlobalDedupe>(12, 99).rows.at(0).o_retVal; },
         90},
        {"dedupe: policy without primary copy",
         [] { return call<ArchCopyUseGlobalDedupe>(12, 7).rows.at(0).o_retVal; }, 90},
        {"dedupe: not a global dedupe policy",
         [] { return call<ArchCopyUseGlobalDedupe>(12, 4).rows.at(0).o_retVal; }, 91},
        {"dedupe: the policy's own copy",
         [] { return call<ArchCopyUseGlobalDedupe>(21, 2).rows.at(0).o_retVal; }, 105},
        {"dedupe: follows another", [] { return call<ArchCopyUseGlobalDedupe>(13, 2).rows.at(0).o_retVal; },
         361},
        {"aux: no such copy",
         [] { return call<ArchCopyUseGlobalAuxCopyPolicy>(99, 3, 0).rows.at(0).o_retVal; }, 106},
        {"aux: not a global aux copy policy",
         [] { return call<ArchCopyUseGlobalAuxCopyPolicy>(12, 2, 0).rows.at(0).o_retVal; }, 107},
        {"aux: the policy's own copy",
         [] { return call<ArchCopyUseGlobalAuxCopyPolicy>(31, 3, 0).rows.at(0).o_retVal; }, 108},
        {"global: no such copy", [] { return call<ArchCopyUseGlobalPolicy>(99, 4, 0).rows.at(0).o_retVal; },
         193},
        {"global: not a global policy",
         [] { return call<ArchCopyUseGlobalPolicy>(12, 1, 0).rows.at(0).o_retVal; }, 193},
        {"global: the policy's own copy",
         [] { return call<ArchCopyUseGlobalPolicy>(41, 4, 0).rows.at(0).o_retVal; }, 193},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.code) << c.what;
    EXPECT_EQ(queryText("SELECT group_concat(copyId || ':' || globalPolicyId) FROM archCopyToGlobalPolicy"),
              "13:6");
    EXPECT_EQ(copyColumn(12, "dedupeFlags"), 0);
    EXPECT_EQ(copyColumn(12, "extendedFlags"), 0);
}

TEST_F(GlobalPolicies, DependentEncryptionFollowsThePolicyUnlessTheCopyOverridesIt) {
    auto encryption = [](int copy, int policy) {
        return call<ArchUpdateGlobalDependentEncryption>(copy, policy).rows.at(0).o_retcode;
    };
    EXPECT_EQ(encryption(12, 2), 0);
    EXPECT_EQ(copyColumn(12, "encType"), 3);
    EXPECT_EQ(copyColumn(12, "encKeyLen"), 256);
    EXPECT_EQ(encryption(13, 2), 0);  // extended flag 0x10000: its own encryption stays
    EXPECT_EQ(copyColumn(13, "encType"), 1);
    EXPECT_EQ(encryption(99, 2), 1);
    EXPECT_EQ(encryption(12, 7), 2);
}

TEST_F(GlobalPolicies, GacpRetentionRewritesTheDependentCopysRuleInTheCallersTransaction) {
    execSql(
        "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, retentionJobs, archiverRetDays) "
        "VALUES (12, 90, 4, 0, 0)");
    const std::string rule =
        "SELECT retentionDays || '/' || fullCycles || '/' || retentionJobs || '/' || "
        "archiverRetDays FROM archAgingRule WHERE copyId = ";
    {
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        auto answer = call<ArchUpdateGACPDependentRetention>(&tran, 12, 31);
        ASSERT_EQ(answer.rc, 100) << answer.error;
        EXPECT_EQ(answer.rows.at(0).o_retcode, 0);
        EXPECT_EQ(queryText(rule + "12"), "30/2/5/9");
        EXPECT_EQ(call<ArchUpdateGACPDependentRetention>(&tran, 11, 31).rows.at(0).o_retcode,
                  0);  // no rule yet
        EXPECT_EQ(queryText(rule + "11"), "30/2/5/9");
        ASSERT_EQ(tran.rollbackTran(), 0);
    }
    EXPECT_EQ(queryText(rule + "12"), "90/4/0/0");
    EXPECT_EQ(queryText(rule + "11"), "");

    // The procedure's own failures stand in o_retcode; the rule stays as it was.
    EXPECT_EQ(call<ArchUpdateGACPDependentRetention>(99, 31).rows.at(0).o_retcode, 1);
    EXPECT_EQ(call<ArchUpdateGACPDependentRetention>(12, 21).rows.at(0).o_retcode, 2);
    EXPECT_EQ(queryText(rule + "12"), "90/4/0/0");
}

TEST_F(GlobalPolicies, PolicyListsNameTheGlobalPoliciesOfEachKind) {
    // Pool A's primary copy writes through media agent 70 to library 8.
    execSql("INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (5, 8)");
    execSql("INSERT INTO MMDrivePool (DrivePoolId, MasterPoolId) VALUES (6, 5)");
    execSql("INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag) VALUES (21, 6, 70, 1)");
    auto dedupe = [](int library, int agent, int policy) {
        std::string names;
        for (const auto& r : call<ArchGlobalDedupePolicyList>(library, agent, policy).rows)
            names += std::to_string(r.o_archGroupId) + ":" + r.o_archGroupName + " ";
        return names;
    };
    EXPECT_EQ(dedupe(0, 0, 1), "7:No Primary 2:Pool A 6:Pool B ");
    EXPECT_EQ(dedupe(0, 0, 2), "7:No Primary 6:Pool B ");  // not the asking policy itself
    EXPECT_EQ(dedupe(8, 0, 1), "2:Pool A ");
    EXPECT_EQ(dedupe(0, 70, 1), "2:Pool A ");
    EXPECT_EQ(dedupe(9, 0, 1), "");

    auto aux = call<ArchGlobalAuxCopyPolicyList>(1, 0);
    ASSERT_EQ(aux.rc, 100) << aux.error;
    ASSERT_EQ(aux.rows.size(), 1u);
    EXPECT_EQ(aux.rows[0].o_archGroupId, 3);
    EXPECT_STREQ(aux.rows[0].o_archGroupName, "Aux Rules");
    EXPECT_EQ(aux.rows[0].o_streamCount, 4);
    EXPECT_EQ(aux.rows[0].o_retentionDays, 30);
    EXPECT_EQ(aux.rows[0].o_retentionCycles, 2);

    auto plain = call<ArchGlobalNonDedupePolicyList>(1, 0);
    ASSERT_EQ(plain.rows.size(), 1u);  // "Shared Dedupe" deduplicates
    EXPECT_EQ(plain.rows[0].o_archGroupId, 4);
    EXPECT_EQ(call<ArchGlobalNonDedupePolicyList>(4, 0).rc, 100);
    EXPECT_TRUE(call<ArchGlobalNonDedupePolicyList>(4, 0).rows.empty());
}

TEST_F(GlobalPolicies, DependentCopiesOfAStoragePoolOrALibrary) {
    ASSERT_EQ(call<ArchCopyUseGlobalDedupe>(12, 2).rows.at(0).o_retVal, 0);
    execSql("INSERT INTO archAgingRule (copyId, retentionDays, fullCycles) VALUES (12, 14, 3)");
    execSql("INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (5, 8)");
    execSql("INSERT INTO MMDrivePool (DrivePoolId, MasterPoolId) VALUES (6, 5)");
    execSql(
        "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag) VALUES (12, 6, 70, 1), (41, 6, 70, "
        "1)");

    auto pool = call<ArchGetDependentCopyListByEntity>(2, 160);
    ASSERT_EQ(pool.rc, 100) << pool.error;
    ASSERT_EQ(pool.rows.size(), 1u);
    const auto& r = pool.rows[0];
    EXPECT_EQ(r.spId, 1);
    EXPECT_STREQ(r.spName, "Daily");
    EXPECT_EQ(r.copyId, 12);
    EXPECT_STREQ(r.copyName, "Offsite");
    EXPECT_EQ(r.dedupeFlags & 0x40000, 0x40000);
    EXPECT_EQ(r.storagePoolId, 2);
    EXPECT_STREQ(r.storagePoolName, "Pool A");
    EXPECT_EQ(r.retentionDays, 14);
    EXPECT_EQ(r.retentionCycles, 3);

    std::string onLibrary;
    for (const auto& row : call<ArchGetDependentCopyListByEntity>(8, 9).rows)
        onLibrary += std::to_string(row.copyId) + "/" + std::to_string(row.storagePoolId) + " ";
    EXPECT_EQ(onLibrary, "12/2 41/0 ");
    auto other = call<ArchGetDependentCopyListByEntity>(0, 9);
    EXPECT_EQ(other.rc, 100);
    EXPECT_TRUE(other.rows.empty());
}
