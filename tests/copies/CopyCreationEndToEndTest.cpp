// Whole creations through the handler: what a committed copy leaves behind (rows, associations, alert
// settings, audit record, alert, response), and what the steps after the commit do when they fail.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CopyWorld.h"
#include "copies/CopyCreation.h"
#include "host/services/MediaManagerService.h"
#include "managers/ForcedResults.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"

namespace {

constexpr const char* kCreate = "onMsgCreateArchiveGroupCopy";

App::CreateStoragePolicyCopyResp answerOf(const std::string& xml) {
    App::CreateStoragePolicyCopyResp response;
    EXPECT_EQ(response.unserialize(xml), 0) << xml;
    return response;
}

TEST_F(CopyWorldTest, CreatedCopyIsCommittedWithItsSettingsAuditAndAlert) {
    // Policy 2 has an aux-copy schedule.
    execSql("INSERT INTO TM_SubTask (taskId, operationType) VALUES (9, 4003)");
    execSql("INSERT INTO TM_AssocEntity (taskId, policyId, copyId, exclude) VALUES (9, 2, 0, 0)");
    App::CreateStoragePolicyCopyReq request = createRequest();
    TwEntities::GenericEntity& subclient = request.copyInfo.edit().associations.edit().entities.add();
    subclient.entityType.set(7);
    subclient.subclientId.set(2);
    subclient.clientId.set(201);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;

    const App::CreateStoragePolicyCopyResp response = answerOf(xml);
    EXPECT_EQ(response.newCopy.get().copyId.get(), 4);
    EXPECT_EQ(response.newCopy.get().copyName.get(), "Tertiary");
    EXPECT_EQ(response.hasAuxCopySchedule.get(), 1);
    EXPECT_EQ(response.genericResp.get().errorCode.get(), 0);

    EXPECT_EQ(rows("SELECT archGroupId, name, isActive, sourceCopyId, calendarId, startTime, endTime FROM "
                   "archGroupCopy WHERE id = 4"),
              (std::vector<std::string>{"2|Tertiary|1|1|1|-1|2147483647"}));
    EXPECT_EQ(rows("SELECT DrivePoolId, HostClientId, SpareGroupId FROM MMDataPath WHERE CopyId = 4"),
              (std::vector<std::string>{"2|102|1"}));
    EXPECT_EQ(rows("SELECT clientId, subClientId FROM archCopyToApp WHERE copyId = 4"),
              (std::vector<std::string>{"201|2"}));
    // The fallen-behind alert is on with its defaults: 25 GB, 7 days, 168 hours.
    EXPECT_EQ(rows("SELECT propertyName || '=' || IFNULL(intVal, '') || IFNULL(longlongVal, '') FROM "
                   "MMEntityProp WHERE EntityId = 4 ORDER BY propertyName"),
              (std::vector<std::string>{"AuxCopyAlertDays=7", "AuxCopyAlertEnabled=1", "AuxCopyAlertGB=25",
                                        "AuxCopyAlertHours=168"}));
    EXPECT_EQ(auditRecords(), (std::vector<std::string>{
                                  "0x5400000c 1 17/2: 0x5500001a(11:Daily backups) 0x5500001b(11:Tertiary) "
                                  "0x550001dc(8:1426063831) 0x550000bf(11:Disk library 1) "
                                  "0x550000c3(11:ma-south.lan) 0x55000424() 0x55000426(5:7) "
                                  "0x55000427(5:168) 0x55000425(5:25)"}));
    EXPECT_EQ(alerts(),
              (std::vector<std::string>{"7 1 2/4: Added Synchronous Storage Policy Copy [Tertiary].\n"}));
    // The jobs are selected with the calendar the copy got, the default one when the request names none.
    EXPECT_TRUE(log.contains("Selecting the jobs of copy [4] of storage policy [2]"));
    EXPECT_TRUE(log.contains(", calendar [1]"));
}

struct CopyKindCase {
    const char* name;
    std::function<void(App::CreateStoragePolicyCopyReq&)> change;
    const char* alertLine;
    unsigned long auditedKind;
};

class CopyKindTest : public CopyWorldTest, public ::testing::WithParamInterface<CopyKindCase> {};

TEST_P(CopyKindTest, AlertLineAndAuditNameTheKindOfCopy) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    GetParam().change(request);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string("7 1 2/4: ") + GetParam().alertLine);
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_NE(audit[0].find("0x550001dc(8:" + std::to_string(GetParam().auditedKind) + ")"),
              std::string::npos)
        << audit[0];
}

void selective(App::CreateStoragePolicyCopyReq& r) {
    r.copyInfo.edit().copyType.set(2);
    r.copyInfo.edit().startTime.edit().time.set(1735689600);
}

// A SILO copy of copy 1, which writes to deduplication store 1.
void silo(App::CreateStoragePolicyCopyReq& r) {
    execSql("INSERT INTO settingsConfigParam (name, value) VALUES ('ALLOW_SILO_COPY_CREATION', 1)");
    execSql("INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (1, 1, 4)");
    r.copyInfo.edit().copyFlags.edit().siloCopy.set(1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CopyKindTest,
    ::testing::Values(CopyKindCase{"Synchronous", [](auto&) {},
                                   "Added Synchronous Storage Policy Copy [Tertiary].\n", 0x550001D7},
                      CopyKindCase{"Selective", selective,
                                   "Added Selective Storage Policy Copy [Tertiary].\n", 0x550001D8},
                      CopyKindCase{"SelectiveSnapshot",
                                   [](auto& r) {
                                       selective(r);
                                       r.copyInfo.edit().isSnapCopy.set(1);
                                   },
                                   "Added Selective Storage Policy Copy [Tertiary].\n", 0x550001D9},
                      CopyKindCase{"Snapshot", [](auto& r) { r.copyInfo.edit().isSnapCopy.set(1); },
                                   "Added Snapshot Storage Policy Copy [Tertiary].\n", 0x550001D9},
                      CopyKindCase{"Silo", silo, "Added SILO Copy [Tertiary].\n", 0x550001D7}),
    [](const ::testing::TestParamInfo<CopyKindCase>& info) { return info.param.name; });

TEST_F(CopyWorldTest, PartlyRefusedAssociationsWarnAndCommit) {
    managers::forceResult("AMCopyToApplications::addApplicationsFromXML", 64);
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.copyInfo.edit().associations.edit();
    EvArchMgrXML mgr(0, nullptr);
    std::string xml;
    ASSERT_TRUE(send(mgr, kCreate, request, xml)) << xml;
    EXPECT_EQ(mgr.m_warningCode, 64);
    EXPECT_EQ(mgr.m_warningText, "0x50000050");
    EXPECT_EQ(answerOf(xml).genericResp.get().errorCode.get(), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE id = 4"), 1);
}

TEST_F(CopyWorldTest, AssociationsRefusedRollTheCopyBack) {
    managers::forceResult("AMCopyToApplications::addApplicationsFromXML", 3);
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.copyInfo.edit().associations.edit();
    const std::string before = databaseRows();
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), "1|0x2300018b [Tertiary]");
    EXPECT_EQ(databaseRows(), before);
}

TEST_F(CopyWorldTest, FallenBehindAlertSwitchedOffStoresAndAuditsNothing) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.copyInfo.edit().fallenBehindAlert.edit().alert.set(0);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMEntityProp WHERE EntityId = 4"), 0);
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].find("0x55000424"), std::string::npos) << audit[0];
}

// After the commit the copy exists with its audit record: a step that fails then is a warning on the
// created copy, which is announced; the steps that follow still run.
TEST_F(CopyWorldTest, FailuresAfterTheCommitAreWarningsOnTheCreatedCopy) {
    const struct {
        const char* copyName;
        bool storeFails;      // the deduplication store request is refused
        bool selectionFails;  // the job selection keeps failing
        const char* answer;   // error code and text of the response
    } cases[] = {
        {"Secondary", true, false,
         "0|Copy [Secondary] of storage policy [Daily backups] was created. The store cannot be created"},
        {"Tertiary", false, true,
         "0|Copy [Tertiary] of storage policy [Daily backups] was created. 0x50000012"},
    };
    size_t created = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copyName);
        if (c.storeFails) evmedia::setParallelDedupAnswer(1, "The store cannot be created");
        if (c.selectionFails) managers::forceResult("AuxCopyPruneManager::updateAuxCopyPrune", 1000);
        App::CreateStoragePolicyCopyReq request = createRequest(c.copyName);
        if (c.storeFails) request.copyInfo.edit().dedupeFlags.edit().storeEnabled.set(1);
        std::string xml;
        const bool ok = send(kCreate, request, xml);
        evmedia::clearParallelDedupAnswer();
        managers::clearForcedResults();
        EXPECT_TRUE(ok);
        EXPECT_EQ(genericAnswer(xml), c.answer);
        const std::string copyId =
            queryText(std::string("SELECT id FROM archGroupCopy WHERE name = '") + c.copyName + "'");
        ASSERT_FALSE(copyId.empty());
        EXPECT_EQ(std::to_string(answerOf(xml).newCopy.get().copyId.get()), copyId);
        const std::vector<std::string> audit = auditRecords();
        ASSERT_EQ(audit.size(), ++created);
        EXPECT_EQ(
            audit.back().rfind(std::string("0x5400000c 1 17/2: 0x5500001a(11:Daily backups) 0x5500001b(11:") +
                                   c.copyName + ")",
                               0),
            0u)
            << audit.back();
        EXPECT_EQ(alerts().size(), created);
    }
    EXPECT_TRUE(log.contains("Failed to create deduplication database."));
    EXPECT_TRUE(log.contains("updateAuxCopyPrune returns error [1000], attempt [3]"));
}

struct RetryCase {
    const char* name;
    int maxAttempts;
    std::vector<int> answers;
    int calls;
    int result;
};

class JobSelectionRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(JobSelectionRetryTest, RetriesPassingErrorsOnly) {
    const RetryCase& c = GetParam();
    EvEvent log;
    int calls = 0;
    const int result = copies::selectJobsWithRetries(log, c.maxAttempts, [&] {
        const int answer = c.answers[std::min<size_t>(static_cast<size_t>(calls), c.answers.size() - 1)];
        ++calls;
        return answer;
    });
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, JobSelectionRetryTest,
                         ::testing::Values(RetryCase{"PassingErrorsThenDone", 3, {1000, 1011, 0}, 3, 0},
                                           RetryCase{"AttemptsUsedUp", 3, {1012, 1025, 1000, 0}, 3, 1000},
                                           RetryCase{"OtherErrorAtOnce", 3, {1000, 7}, 2, 7},
                                           RetryCase{"NoMaximumStillOneCallThatCounts", 0, {0}, 1, 0},
                                           RetryCase{
                                               "NegativeMaximumFailsOnItsOneCall", -2, {1011}, 1, 1011}),
                         [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST_F(CopyWorldTest, SiloApplicationThatCannotBeStoredRefusesTheCopy) {
    execSql("INSERT INTO settingsConfigParam (name, value) VALUES ('ALLOW_SILO_COPY_CREATION', 1)");
    execSql(
        "CREATE TRIGGER refuseSilo BEFORE UPDATE OF siloAppId ON archGroupCopy BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.copyInfo.edit().copyFlags.edit().siloCopy.set(1);
    const std::string before = databaseRows();
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), "2|0x50000012");
    EXPECT_EQ(databaseRows(), before);
}

}  // namespace

namespace {

TEST_F(CopyWorldTest, SiloCopyTakesItsSourcesStoreAndBothKnowTheBackupSet) {
    App::CreateStoragePolicyCopyReq request = createRequest();
    silo(request);
    std::string xml;
    ASSERT_TRUE(send(kCreate, request, xml)) << xml;
    const long long application = queryInt("SELECT siloAppId FROM archGroupCopy WHERE id = 4");
    EXPECT_GT(application, 0);
    EXPECT_EQ(queryInt("SELECT siloAppId FROM archGroupCopy WHERE id = 1"), application);
    VUZez::ParallelDedupConfigReq sent;
    ASSERT_EQ(sent.unserialize(evmedia::lastParallelDedupRequest()), 0);
    EXPECT_EQ(sent.storeOperation.get(), 13);
    EXPECT_EQ(sent.store.get().storeId.get(), 1);
    // A SILO copy selects no jobs and says nothing of schedules.
    EXPECT_FALSE(log.contains("Selecting the jobs of copy [4]"));
    EXPECT_FALSE(answerOf(xml).hasAuxCopySchedule.isSet());
}

}  // namespace

namespace {

// Policy 1 has the subclient that backs up a deduplication database: a SILO copy made from its primary
// copy commits with a warning; one made from another copy does not warn.
TEST_F(CopyWorldTest, SiloCopyOfThePrimaryWarnsWhenTheDatabaseIsBackedUpToThePolicy) {
    execSql("INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, DDBSubClientId) VALUES (1, 1, 1)");
    execSql("INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (2, 1, 4)");
    App::CreateStoragePolicyCopyReq request = createRequest();
    silo(request);
    EvArchMgrXML mgr(0, nullptr);
    std::string xml;
    ASSERT_TRUE(send(mgr, kCreate, request, xml)) << xml;
    EXPECT_EQ(genericAnswer(xml), "0|0x230007e5");
    EXPECT_EQ(mgr.m_errorType, EvArchMgrXML::kWarningOnly);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy WHERE id = 4"), 1);

    App::CreateStoragePolicyCopyReq fromOffsite = createRequest("Silo of offsite");
    fromOffsite.copyInfo.edit().copyFlags.edit().siloCopy.set(1);
    fromOffsite.copyInfo.edit().sourceCopy.edit().copyId.set(2);
    ASSERT_TRUE(send(kCreate, fromOffsite, xml)) << xml;
    EXPECT_EQ(genericAnswer(xml), "0|");
}

}  // namespace

namespace {

// A commit that fails has stored nothing: nothing that builds on the copy may run, and the answer is an
// error. The commit is made to fail by a deferred foreign key that the new copy's row breaks.
TEST_F(CopyWorldTest, FailedCommitStopsTheStepsAfterIt) {
    execSql("PRAGMA foreign_keys = ON");
    execSql("CREATE TABLE commitGuardParent (id INTEGER PRIMARY KEY)");
    execSql("CREATE TABLE commitGuard (copyId INTEGER REFERENCES commitGuardParent(id) DEFERRABLE INITIALLY "
            "DEFERRED)");
    execSql("CREATE TRIGGER guardCommit AFTER INSERT ON archGroupCopy BEGIN INSERT INTO commitGuard VALUES "
            "(NEW.id); END");
    App::CreateStoragePolicyCopyReq request = createRequest();
    request.copyInfo.edit().dedupeFlags.edit().storeEnabled.set(1);
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), "2|0x50000012");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy"), 3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMParallelDedupRequests"), 0);
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(log.contains("Selecting the jobs of copy"));
}

}  // namespace
