// The creation's steps inside its transaction: the core create call's refusals, the retention rules, the
// first data path; each refusal leaves no copy behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CopyWorld.h"
#include "managers/ForcedResults.h"

namespace {

constexpr const char* kCreate = "onMsgCreateArchiveGroupCopy";

struct ReturnCodeCase {
    int returnCode;
    const char* answer;
};

class CoreCallRefusalTest : public CopyWorldTest, public ::testing::WithParamInterface<ReturnCodeCase> {};

TEST_P(CoreCallRefusalTest, MapsTheManagersCodeAndRollsBack) {
    managers::forceResult("ArchiveManagerKH::createArchGroupCopy", GetParam().returnCode);
    const std::string before = databaseRows();
    std::string xml;
    EXPECT_FALSE(send(kCreate, createRequest(), xml));
    EXPECT_EQ(genericAnswer(xml), GetParam().answer);
    EXPECT_TRUE(log.contains("Rolling back transaction"));
    EXPECT_EQ(databaseRows(), before);
}

INSTANTIATE_TEST_SUITE_P(Codes, CoreCallRefusalTest,
                         ::testing::Values(ReturnCodeCase{2, "2|0x4100002f"},
                                           ReturnCodeCase{7, "1|0x230000c0 [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{10, "1|0x23000151 [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{74, "1|0x2300051f"},
                                           ReturnCodeCase{83, "1|0x230004ff [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{84, "1|0x23000500 [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{86, "1|0x2300051a"},
                                           ReturnCodeCase{87, "1|0x2300051b"},
                                           ReturnCodeCase{109, "1|0x23000771 [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{187, "1|0x500000d3"},
                                           ReturnCodeCase{189, "1|0x500000d4"},
                                           ReturnCodeCase{190, "1|0x500000d2 [Tertiary] [14] [10]"},
                                           ReturnCodeCase{208, "1|0x23000ddf [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{209, "1|0x23000ddd [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{210, "1|0x23000de0 [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{211, "1|0x23000dde [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{0x1000000A, "1|0x2300003d"},
                                           // Codes of no row of their own go by the creation's sub-operation.
                                           ReturnCodeCase{188, "1|0x23000150 [Tertiary] [Daily backups]"},
                                           ReturnCodeCase{-5, "1|0x23000150 [Tertiary] [Daily backups]"}),
                         [](const ::testing::TestParamInfo<ReturnCodeCase>& info) {
                             return "Code" + std::to_string(static_cast<unsigned>(info.param.returnCode));
                         });

struct RetentionCase {
    const char* name;
    std::function<void(App::RetentionRules&)> change;
    // copyId|retentionDays|fullCycles|flags|weekStart|monthStart|yearStart|archiverRetDays|retentionJobs|minutes
    const char* storedRule;
};

class RetentionTest : public CopyWorldTest, public ::testing::WithParamInterface<RetentionCase> {};

TEST_P(RetentionTest, StoredRuleIsTheRequestsWithItsDefaults) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    App::RetentionRules& rules = request.copyInfo.edit().retentionRules.edit();
    rules.retentionDays.set(60);
    rules.retentionCycles.set(3);
    rules.archiverRetentionDays.set(45);
    GetParam().change(rules);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    EXPECT_EQ(
        rows("SELECT copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart, "
             "archiverRetDays, retentionJobs, minutesSinceDayStarts FROM archAgingRule WHERE copyId = 4"),
        (std::vector<std::string>{GetParam().storedRule}));
}

INSTANTIATE_TEST_SUITE_P(Cases, RetentionTest,
                         ::testing::Values(RetentionCase{"Defaults", [](auto&) {}, "4|60|3|0|5|1|0|45|0|0"},
                                           RetentionCase{"StartAndJobsGiven",
                                                         [](auto& r) {
                                                             r.flags.edit().retainByJobs.set(1);
                                                             r.retentionJobs.set(7);
                                                             App::RetentionRuleStart& start =
                                                                 r.ruleStart.edit();
                                                             start.calendarId.set(1);
                                                             start.weekStart.set(2);
                                                             start.monthStart.set(3);
                                                             start.yearStart.set(4);
                                                             start.minutesSinceDayStarts.set(90);
                                                         },
                                                         "4|60|3|128|2|3|4|45|7|90"},
                                           RetentionCase{"UnlimitedByTheDataAgingSwitch",
                                                         [](auto& r) {
                                                             r.flags.edit().dataAging.set(0);
                                                             r.flags.edit().retainByJobs.set(1);
                                                             r.retentionJobs.set(7);
                                                         },
                                                         "4|-1|-1|132|5|1|0|45|-1|0"},
                                           RetentionCase{"NegativeCountsAreUnlimited",
                                                         [](auto& r) {
                                                             r.retentionDays.set(-3);
                                                             r.archiverRetentionDays.set(-9);
                                                         },
                                                         "4|-1|3|0|5|1|0|-1|0|0"}),
                         [](const ::testing::TestParamInfo<RetentionCase>& info) { return info.param.name; });

// A copy that follows global aux copy policy 5 takes the retention of that policy's copy 5 when it has one
// to give, and otherwise keeps the rule of its own request: the copy is created either way.
TEST_F(CopyWorldTest, CopyFollowingAGlobalAuxCopyPolicyTakesItsRetentionWhenThereIsOne) {
    execSql("INSERT INTO archGroup (id, defaultCopy, name, maxStreams, type, flags) VALUES (5, 5, 'Global "
            "aux', 10, 0, 16384)");
    execSql("INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, "
            "sourceCopyId, calendarId, dedupeFlags) VALUES (5, 5, 1, 'Primary', 0, 1, 1, 1, 0, 1, 0)");
    const struct {
        const char* name;
        const char* globalRule;  // of copy 5, if any
        const char* storedRule;  // days|cycles of the new copy
    } cases[] = {
        {"without a rule to give", nullptr, "60|3"},
        {"with one", "(5, 120, 6, -1, -1)", "120|6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.globalRule)
            execSql(std::string("INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, retentionJobs, "
                                "archiverRetDays) VALUES ") +
                    c.globalRule);
        App::CreateStoragePolicyCopyReq request = createRequest(std::string("Follower ") + c.name);
        request.copyInfo.edit().extendedFlags.edit().useGlobalAuxCopyPolicy.set(1);
        request.copyInfo.edit().globalAuxCopyPolicy.edit().storagePolicyId.set(5);
        App::RetentionRules& rules = request.copyInfo.edit().retentionRules.edit();
        rules.retentionDays.set(60);
        rules.retentionCycles.set(3);
        std::string xml;
        EXPECT_TRUE(send(kCreate, request, xml)) << xml;
        EXPECT_EQ(rows("SELECT r.retentionDays, r.fullCycles FROM archAgingRule r JOIN archGroupCopy c ON "
                       "c.id = r.copyId WHERE c.name = 'Follower " +
                       std::string(c.name) + "'"),
                  (std::vector<std::string>{c.storedRule}));
    }
}

void extendedRule(App::ExtendedRetentionRule& rule, long long state, long long kind, long long days) {
    rule.state.set(state);
    rule.ruleValue.set(kind);
    rule.retentionDays.set(days);
}

TEST_F(CopyWorldTest, DisabledExtendedRulesAreSkipped) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    App::RetentionRules& rules = request.copyInfo.edit().retentionRules.edit();
    rules.retentionDays.set(30);
    extendedRule(rules.extendedRule1.edit(), 1, 8, 100);
    extendedRule(rules.extendedRule2.edit(), 1, 32, 365);
    extendedRule(rules.extendedRule3.edit(), 0, 64, 700);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    EXPECT_EQ(rows("SELECT retentionRule, retentionDays FROM archAgingRuleExtended WHERE copyId = 4 ORDER BY "
                   "retentionRule"),
              (std::vector<std::string>{"8|100", "32|365"}));
}

TEST_F(CopyWorldTest, ExtendedRulesOutOfOrderRefuseTheCopy) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    App::RetentionRules& rules = request.copyInfo.edit().retentionRules.edit();
    rules.retentionDays.set(30);
    extendedRule(rules.extendedRule1.edit(), 1, 32, 365);
    extendedRule(rules.extendedRule2.edit(), 1, 8, 100);
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), "1|0x23000c0f");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy"), 3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archAgingRule"), 3);
}

TEST_F(CopyWorldTest, DataPathNotAmongTheCandidatesRefusesTheCopy) {
    // With the media-agent check on, the operator sees only the data paths of ma-south, the agent it may
    // manage: a copy through ma-north names no candidate.
    execSql("INSERT INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1)");
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 11, 102, 8)");
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.header.edit().user.edit().userId.set(2);
    request.copyInfo.edit().zorozUdede.edit().clientId.set(101);
    request.copyInfo.edit().drivePool.edit().drivePoolId.set(1);
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), "7|0x230007df");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy"), 3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMDataPath"), 3);
}

TEST_F(CopyWorldTest, FirstDataPathIsTheOneTheRequestNames) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.copyInfo.edit().library.edit().libraryId.set(2);
    request.copyInfo.edit().drivePool.edit().drivePoolId.set(3);
    request.copyInfo.edit().zorozUdede.edit().clientId.set(101);
    request.copyInfo.edit().spareMediaGroup.edit().spareMediaGroupId.set(3);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    EXPECT_EQ(rows("SELECT DrivePoolId, HostClientId, SpareGroupId, Flag FROM MMDataPath WHERE CopyId = 4"),
              (std::vector<std::string>{"3|101|3|1"}));
}

}  // namespace
