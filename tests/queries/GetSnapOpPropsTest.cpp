// The snapshot-to-tape and deferred-catalog settings of a policy, by XML-bodied message 0xdf0e64f.
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "managers/ForcedResults.h"
#include "messages/VUZez/GetSnapOpPropsResp.h"

namespace {

// Every test starts from seedPolicyWorld(), and the tests below rely on it holding policy 2 with
// exactly one subclient association. TearDown clears forced results so that a failure forced in
// one test cannot reach the next.
class SnapOpProps : public QueryTest {
  protected:
    SnapOpProps() { seedPolicyWorld(); }
    void TearDown() override { managers::clearForcedResults(); }

    // Sends xml as the body of message 0xdf0e64f through a fresh EvArchMgr acting as user. The
    // same string carries the request in and the reply out, so xml is copied into text first. Both
    // checks are non-fatal: a reply that fails to parse still returns whatever was filled, and the
    // raw reply is printed.
    VUZez::GetSnapOpPropsResp ask(const std::string& xml, uint32_t user = kAdmin) {
        auto info = request(user, "");
        EvArchMgr mgr;
        mgr.setUserId(user);
        std::string text = xml;
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(info.get(), 0, 0, 0, 0xdf0e64f, text), 0);
        VUZez::GetSnapOpPropsResp response;
        EXPECT_EQ(response.unserialize(text), 0) << text;
        return response;
    }
    // Puts the policy id into the request as a decimal attribute; the non-integer case calls ask
    // directly instead.
    VUZez::GetSnapOpPropsResp askFor(int policyId, uint32_t user = kAdmin) {
        return ask("<GetSnapOpPropsReq storagePolicyId=\"" + std::to_string(policyId) + "\"/>", user);
    }
};

}  // namespace

TEST_F(SnapOpProps, BothSettingsWithTheirSchedulesSubclientsAndAlert) {
    // Each column gets a distinct value so each one can be traced to its field. startTime is 2^31,
    // one past the largest signed 32-bit value. The alert rows are MMEntityProp entries for entity
    // type 1 and id 2.
    execSql(
        "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled, type, flags, startTime, "
        "sourceCopyId, "
        "deferredDays, numPeriod, dayNumber, calendarId) VALUES (2, 1, 2, 3, 2147483648, 1, 4, 5, 6, 7);"
        "INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled, type, startTime, calendarId) VALUES "
        "(2, 1, 9, 1700000000, 8);"
        "INSERT INTO archGroupToApp (archGroupId, appId, assocType) VALUES (2, 1, 1);"
        "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal) VALUES (1, 2, "
        "'BackupCopyAlertEnabled', 1), (1, 2, 'BackupCopyAlertDays', 2), (1, 2, 'BackupCopyAlertHours', 12)");
    const auto response = askFor(2);
    // An outcome of 1 marks success; every failure below reports 0.
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 1);
    const auto& tape = response.snapshotToTape.get();
    EXPECT_EQ(tape.storagePolicyId.get(), 2);
    EXPECT_EQ(tape.enabled.get(), 1);
    EXPECT_EQ(tape.flags.get(), 3);
    // The stored 2147483648 wraps to 2147483648 − 4294967296 = −2147483648.
    EXPECT_EQ(tape.startTime.get(), -2147483648LL) << "2^31 seconds read as a signed 32-bit number";
    EXPECT_EQ(tape.calendarId.get(), 7);
    // No JMJobSnapshotStats rows exist in this test, so there is no count; the next test supplies
    // rows.
    EXPECT_FALSE(tape.jobsPicked.isSet());
    EXPECT_EQ(tape.alertEnabled.get(), 1);
    EXPECT_EQ(tape.alertDays.get(), 2);
    EXPECT_EQ(tape.alertHours.get(), 12);
    // The single archGroupToApp row appears in both lists, but only the snapshot-to-tape list
    // marks it selected.
    ASSERT_EQ(tape.subclientAssociations.get().size(), 1u);
    const auto& subclient = tape.subclientAssociations.get()[0];
    EXPECT_EQ(subclient.isSelected.get(), 1);
    EXPECT_EQ(subclient.subclient.get().subclientName.get(), "default");
    EXPECT_EQ(subclient.subclient.get().clientHostName.get(), "fileserver.lan");

    const auto& catalog = response.deferredCatalog.get();
    EXPECT_EQ(catalog.type.get(), 9);
    EXPECT_EQ(catalog.startTime.get(), 1700000000);
    ASSERT_EQ(catalog.subclientAssociations.get().size(), 1u);
    EXPECT_EQ(catalog.subclientAssociations.get()[0].isSelected.get(), 0) << "not selected, still listed";
}

TEST_F(SnapOpProps, JobsPickedCountOnlyJobsNotDisabledInPickedStates) {
    execSql(
        "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (2, 1);"
        "INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (2, 1)");
    // status and disabled are written to both stats tables; picked says whether jobsPicked is
    // expected to be set.
    struct Case {
        int status, disabled;
        bool picked;
    };
    // Traced: status 102 counts when disabled is 2 but not when it is 3, status 104 never counts,
    // and status 101 with disabled 0 counts.
    const Case cases[] = {{102, 2, true}, {102, 3, false}, {104, 0, false}, {101, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + "/" + std::to_string(c.disabled));
        // Both tables are emptied each round, so only one job row exists and the count can only be
        // 1 or absent.
        execSql(
            "DELETE FROM JMJobSnapshotStats; DELETE FROM JMJobSnapDeferredCatalogStats;"
            "INSERT INTO JMJobSnapshotStats (jobId, archGrpId, materializationStatus, disabled) VALUES (1, "
            "2, " +
            std::to_string(c.status) + ", " + std::to_string(c.disabled) +
            ");"
            "INSERT INTO JMJobSnapDeferredCatalogStats (jobId, archGrpId, catalogStatus, disabled) VALUES "
            "(1, 2, " +
            std::to_string(c.status) + ", " + std::to_string(c.disabled) + ")");
        const auto response = askFor(2);
        EXPECT_EQ(response.snapshotToTape.get().jobsPicked.isSet(), c.picked);
        EXPECT_EQ(response.deferredCatalog.get().jobsPicked.isSet(), c.picked);
        // When jobsPicked is not set, get() is expected to read 0.
        EXPECT_EQ(response.snapshotToTape.get().jobsPicked.get(), c.picked ? 1 : 0);
    }
}

// With no property rows, enabled stays unset while the alert fields are still set (alertEnabled
// 0), and the seeded association is still listed.
TEST_F(SnapOpProps, WithoutPropertiesOrWithTheNewViewOnlyWhatIsLeft) {
    auto response = askFor(2);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 1);
    EXPECT_FALSE(response.snapshotToTape.get().enabled.isSet());
    EXPECT_EQ(response.snapshotToTape.get().alertEnabled.get(), 0);
    EXPECT_TRUE(response.snapshotToTape.get().alertDays.isSet());
    EXPECT_EQ(response.snapshotToTape.get().subclientAssociations.get().size(), 1u);

    // With this setting present, both association lists come back empty while the outcome stays 1.
    execSql(
        "INSERT INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_ENABLE_NEW_APP_COPY_ASSOC_VIEW', "
        "1)");
    response = askFor(2);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 1);
    EXPECT_TRUE(response.snapshotToTape.get().subclientAssociations.get().empty());
    EXPECT_TRUE(response.deferredCatalog.get().subclientAssociations.get().empty());
}

TEST_F(SnapOpProps, FailuresAreToldInTheErrorBlock) {
    struct Case {
        const char* operation;
        unsigned long text;
        bool tapeSet, catalogSet;
    };
    // A failed tape lookup leaves both parts unset, while a failed catalog lookup keeps tape
    // filled. The tape part is therefore filled before the catalog lookup runs.
    const Case cases[] = {
        {"AMMaterializeSnapshotProp::lookupProp", 0x41000053, false, false},
        {"AMDeferredCatalogProp::lookupProp", 0x41000064, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The forced code 2 is expected back inside the error text and in the log line.
        managers::forceResult(c.operation, 2);
        const auto response = askFor(2);
        // Cleared right after the ask, so the next case and the later asks run unforced.
        managers::clearForcedResults();
        EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
        EXPECT_EQ(response.errorInfo.get().errorMessage.get(), catalogueText(c.text, 2u));
        EXPECT_EQ(response.snapshotToTape.isSet(), c.tapeSet);
        EXPECT_EQ(response.deferredCatalog.isSet(), c.catalogSet);
    }
    EXPECT_TRUE(
        log.contains("Error [2] return from AMMaterializeSnapshotProp::lookupProp for Archive Group [2]."));

    // A subclient list that cannot be read: the snapshot-to-tape part fails and the other is not filled.
    execSql("DROP TABLE archGroupToApp");
    // An unreadable subclient list is reported with the same message as a failed tape lookup, and
    // the catalog part is never filled.
    const auto broken = askFor(2);
    EXPECT_EQ(broken.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(broken.errorInfo.get().errorMessage.get(), catalogueText(0x41000053, 2u));
    EXPECT_FALSE(broken.deferredCatalog.isSet());

    // The parser's own text, with line and column, is placed in the error message.
    const auto unparsed = ask("<GetSnapOpPropsReq storagePolicyId=\"x\"/>");
    EXPECT_EQ(unparsed.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(unparsed.errorInfo.get().errorMessage.get(),
              catalogueText(0x23000452,
                            "attribute storagePolicyId=\"x\" of <GetSnapOpPropsReq> is not an integer "
                            "(line 1, column 41)"));
    EXPECT_FALSE(unparsed.snapshotToTape.isSet());
}

TEST_F(SnapOpProps, AUserWithoutRightsOnThePolicyGetsNoneOfItsSettings) {
    execSql("INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (2, 1)");
    // A property row exists, yet neither part is returned to a user without rights on the policy.
    const auto response = askFor(2, kOperator);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(response.errorInfo.get().errorMessage.get(), "User [operator] may not see storage policy [2].");
    EXPECT_FALSE(response.snapshotToTape.isSet());
    EXPECT_FALSE(response.deferredCatalog.isSet());
}
