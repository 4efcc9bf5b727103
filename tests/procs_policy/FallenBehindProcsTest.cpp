// The backup copy alert of a storage policy, the aux copy alert of a copy, and the copies whose snapshot
// jobs wait for the backup copy too long.
#include <ctime>

#include "Db/Proc/ArchBackupCopyFallenBehindAlert.h"
#include "Db/Proc/ArchGetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/ArchGetBackupCopyFallenBehindInfo.h"
#include "Db/Proc/ArchSetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/ArchSetBackupCopyFallenBehindInfo.h"
#include "ProcCall.h"

namespace {
void policyWithTwoCopies() {
    addPolicy(1, "Daily", 0, 11);
    addCopy(12, 1, "Offsite");
}
}  // namespace

class AlertSettings : public InputModes {
  protected:
    void SetUp() override { policyWithTwoCopies(); }
};

TEST_P(AlertSettings, AuxCopyAlertSurvivesSetThenGetWithASizeBeyond32Bits) {
    auto set = call<ArchSetAuxCopyFallenBehindInfo>(12, 1, 7, 168, 5000000000LL, 2);
    EXPECT_EQ(set.rc, 100) << set.error;  // no result columns: success is 0 or 100
    auto got = call<ArchGetAuxCopyFallenBehindInfo>(12, 2);
    ASSERT_EQ(got.rc, 100) << got.error;
    ASSERT_EQ(got.rows.size(), 1u);
    EXPECT_EQ(got.rows[0].auxCopyAlertEnabled, 1);
    EXPECT_EQ(got.rows[0].auxCopyAlertDays, 7);
    EXPECT_EQ(got.rows[0].auxCopyAlertHours, 168);
    EXPECT_EQ(got.rows[0].auxCopyAlertGB, 5000000000LL);
    // The copy listings read the threshold as the copy's 64-bit entity property.
    EXPECT_EQ(queryInt("SELECT longlongVal FROM MMEntityProp WHERE EntityType = 2 AND EntityId = 12 AND "
                       "propertyName = 'AuxCopyAlertGB'"),
              5000000000LL);

    ASSERT_EQ(call<ArchSetAuxCopyFallenBehindInfo>(12, 0, 1, 2, 25LL, 2).rc, 100);
    got = call<ArchGetAuxCopyFallenBehindInfo>(12, 2);
    EXPECT_EQ(got.rows.at(0).auxCopyAlertEnabled, 0);
    EXPECT_EQ(got.rows.at(0).auxCopyAlertGB, 25);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMEntityProp WHERE EntityId = 12"), 4);
}

TEST_P(AlertSettings, BackupCopyAlertSurvivesSetThenGet) {
    ASSERT_EQ(call<ArchSetBackupCopyFallenBehindInfo>(1, 1, 2, 12).rc, 100);
    auto got = call<ArchGetBackupCopyFallenBehindInfo>(1);
    ASSERT_EQ(got.rows.size(), 1u) << got.error;
    EXPECT_EQ(got.rows[0].backupCopyAlertEnabled, 1);
    EXPECT_EQ(got.rows[0].backupCopyAlertDays, 2);
    EXPECT_EQ(got.rows[0].backupCopyAlertHours, 12);
}

INSTANTIATE_BOTH_INPUT_MODES(AlertSettings);

class AlertDefaults : public DbTest {
  protected:
    void SetUp() override { policyWithTwoCopies(); }
};

TEST_F(AlertDefaults, EntitiesWithoutSettingsReadZerosAndMissingEntitiesAreRefused) {
    auto aux = call<ArchGetAuxCopyFallenBehindInfo>(11, 2);
    ASSERT_EQ(aux.rows.size(), 1u);  // the copy update needs a row for every copy
    EXPECT_EQ(aux.rows[0].auxCopyAlertEnabled, 0);
    EXPECT_EQ(aux.rows[0].auxCopyAlertGB, 0);
    auto backup = call<ArchGetBackupCopyFallenBehindInfo>(1);
    ASSERT_EQ(backup.rows.size(), 1u);
    EXPECT_EQ(backup.rows[0].backupCopyAlertEnabled, 0);

    EXPECT_TRUE(call<ArchGetAuxCopyFallenBehindInfo>(99, 2).rows.empty());
    EXPECT_TRUE(call<ArchGetBackupCopyFallenBehindInfo>(99).rows.empty());
    for (int rc : {call<ArchSetAuxCopyFallenBehindInfo>(99, 1, 7, 168, 25LL, 2).rc,
                   call<ArchSetBackupCopyFallenBehindInfo>(99, 1, 1, 0).rc}) {
        EXPECT_NE(rc, 0);
        EXPECT_NE(rc, 100);
    }
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMEntityProp"), 0);
}

class BackupCopyFallenBehind : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(3, "Snaps", 0x800, 31);
        addCopy(32, 3, "Snap", "isSnapCopy = 1");
        addPolicy(5, "Quiet", 0x800, 51);
        addCopy(52, 5, "Quiet snap", "isSnapCopy = 1");
        execSql("UPDATE archGroup SET defaultSnapCopy = id * 10 + 2");
        execSql(
            "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled, sourceCopyId) VALUES (3, 1, 0), "
            "(5, 1, 0)");
        ASSERT_EQ(call<ArchSetBackupCopyFallenBehindInfo>(3, 1, 1, 0).rc, 100);  // alert after one day
        ASSERT_EQ(call<ArchSetBackupCopyFallenBehindInfo>(5, 0, 1, 0).rc, 100);  // alert off
        const long long now = std::time(nullptr), old = now - 3 * 86400;
        struct Job {
            int id, policy, status, disabled;
            long long started;
        } jobs[] = {
            {1, 3, 101, 0, old},        {2, 3, 103, 2, old}, {3, 3, 100, 0, old},  // copied already
            {4, 3, 102, 1, old},                                                   // disabled
            {5, 3, 101, 0, now - 3600},                                            // within the day
            {6, 5, 101, 0, old},
        };
        for (const Job& j : jobs) {
            execSql(
                "INSERT INTO JMJobSnapshotStats (jobId, zoneraId, materializationStatus, disabled, "
                "archGrpId) "
                "VALUES (" +
                std::to_string(j.id) + ", 2, " + std::to_string(j.status) + ", " +
                std::to_string(j.disabled) + ", " + std::to_string(j.policy) + ")");
            execSql("INSERT INTO JMBkpStats (jobId, zoneraId, servStartDate) VALUES (" +
                    std::to_string(j.id) + ", 2, " + std::to_string(j.started) + ")");
        }
    }
};

TEST_F(BackupCopyFallenBehind, ListsTheCopiesWhoseJobsWaitLongerThanTheAlertAllows) {
    for (int input : {0, 3}) {
        auto answer = call<ArchBackupCopyFallenBehindAlert>(input);
        ASSERT_EQ(answer.rc, 100) << answer.error;
        ASSERT_EQ(answer.rows.size(), 1u) << input;
        const auto& r = answer.rows[0];
        EXPECT_EQ(r.o_StoragePolicyId, 3);
        EXPECT_STREQ(r.o_StoragePolicyName, "Snaps");
        EXPECT_EQ(r.o_CopyId, 32);
        EXPECT_STREQ(r.o_CopyName, "Snap");
        EXPECT_EQ(r.o_NoOfJobsToBeBackupCopied, 2);
    }
    EXPECT_TRUE(call<ArchBackupCopyFallenBehindAlert>(5).rows.empty());

    // With the backup copy reading from another copy, that copy is the one named.
    addCopy(33, 3, "Mirror");
    execSql("UPDATE archMaterializeSnapshotProp SET sourceCopyId = 33 WHERE archGroupId = 3");
    EXPECT_EQ(call<ArchBackupCopyFallenBehindAlert>(0).rows.at(0).o_CopyId, 33);

    execSql("UPDATE JMJobSnapshotStats SET materializationStatus = 100");
    auto none = call<ArchBackupCopyFallenBehindAlert>(0);
    EXPECT_EQ(none.rc, 100);
    EXPECT_TRUE(none.rows.empty());
}
