// The snapshot operations of a storage policy (0xde74e5b: snapshot to tape and deferred catalog) and its
// mining properties (0xd000832), changed through the dispatcher.
#include <gtest/gtest.h>

#include <optional>

#include "ControlsWorld.h"
#include "DatabaseReaders.h"
#include "db/ProcBodies.h"
#include "managers/ForcedResults.h"

namespace {

constexpr std::uint64_t kSnapOps = 0xde74e5b;
constexpr std::uint64_t kMining = 0xd000832;

// Replaces a cursor's stand-in body for the test's lifetime.
class ScriptedBody {
  public:
    ScriptedBody(const char* name, archdb::ProcBody body) : m_name(name) {
        if (const archdb::ProcBody* original = archdb::findBody(name)) m_original = *original;
        archdb::registerBody(name, std::move(body));
    }
    ~ScriptedBody() {
        if (m_original) archdb::registerBody(m_name, *m_original);
    }

  private:
    const char* m_name;
    std::optional<archdb::ProcBody> m_original;
};

class SnapOpProps : public ControlsWorld {
  protected:
    static std::string snapRows() {
        return queryText(
            "SELECT group_concat(k || ':' || archGroupId || '/' || enabled || '/' || type || '/' || "
            "numOfReaders, ' ') FROM (SELECT 'tape' AS k, * FROM archMaterializeSnapshotProp UNION ALL "
            "SELECT "
            "'catalog', * FROM ArchDeferredCatalogProp)");
    }
    static std::string operations() {
        return queryText(
            "SELECT group_concat(printf('0x%x', operationId), ' ') FROM (SELECT operationId FROM "
            "EvAuditRecords ORDER BY id)");
    }
};

// Both operations in one request: the snapshot-to-tape part with its default schedule, association and
// alert is committed before the deferred-catalog part runs, and stays when that part fails.
TEST_F(SnapOpProps, BothOperationsTheSnapshotPartCommittedFirst) {
    execSql(
        "INSERT INTO JMJobSnapshotStats (jobId, zoneraId, materializationStatus, disabled, appId, archGrpId) "
        "VALUES (1001, 2, 0, 0, 1, 2), (1002, 2, 0, 0, 1, 2)");
    std::string answer = send(kSnapOps, example("controls/onMsgSetSnapOpProps.xml"));
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(snapRows(), "tape:2/1/0/255 catalog:2/1/0/0") << "300 readers are stored as 255";
    EXPECT_EQ(queryText("SELECT archGroupId || '/' || enabled FROM SnapToTapeSchedule"), "2/1")
        << "the create builds the policy's default schedule";
    EXPECT_EQ(queryText("SELECT group_concat(appId || ':' || assocType, ' ') FROM archGroupToApp"),
              "1:1 1:2");
    EXPECT_EQ(queryText("SELECT group_concat(materializationStatus, ',') FROM JMJobSnapshotStats"), "101,101")
        << "picked after the commit";
    EXPECT_EQ(operations(), "0x540001b3 0x540001b4");

    // A second request whose deferred part fails: the snapshot part's update is kept.
    managers::forceResult("AMDeferredCatalogProp::lookupProp", 9);
    answer = send(
        kSnapOps,
        "<SetSnapOpPropsReq snapshotToTapeOperation=\"3\" deferredCatalogOperation=\"3\">"
        "<snapshotToTape storagePolicyId=\"2\" enabled=\"1\" type=\"0\" startTime=\"1735689600\" "
        "numOfReaders=\"300\" alertEnabled=\"1\" alertHours=\"12\" alertDays=\"2\"><subclientAssociations "
        "isSelected=\"1\"><subclient subclientId=\"1\"/></subclientAssociations></snapshotToTape>"
        "<deferredCatalog storagePolicyId=\"2\" enabled=\"1\"/></SetSnapOpPropsReq>");
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    EXPECT_EQ(snapRows(), "tape:2/1/0/0 catalog:2/1/0/0") << "an update stores readers above 255 as 0";
    EXPECT_EQ(operations(), "0x540001b3 0x540001b4 0x540000bd");
    EXPECT_EQ(auditRecords(false).back(), "0x540000bd 1 17/2: 0x5500001a(Daily backups) 0x5500009c(255|0)");
}

// An update refused by the spooled-copy check, run after the update in its transaction, leaves nothing:
// neither the properties, nor the withdrawn picks, nor an audit record.
TEST_F(SnapOpProps, AnUpdateRefusedByTheSpooledCopyCheckLeavesNothing) {
    execSql(
        "INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled, type, startTime) VALUES "
        "(2, 1, 0, 1735689600);"
        "INSERT INTO JMJobSnapshotStats (jobId, zoneraId, materializationStatus, disabled, appId, archGrpId) "
        "VALUES (1001, 2, 101, 0, 1, 2)");
    ScriptedBody refuse("archCanHaveSpooledCopy", [](archdb::BodyCall& call) {
        call.rows.push_back({archdb::DbValue::integer(0), archdb::DbValue::integer(103)});
        return 0;
    });
    const std::string before = databaseRows();
    const std::string answer = send(kSnapOps,
                                    "<SetSnapOpPropsReq snapshotToTapeOperation=\"3\"><snapshotToTape "
                                    "storagePolicyId=\"2\" enabled=\"0\" type=\"1\"/></SetSnapOpPropsReq>");
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    EXPECT_NE(answer.find("spooled copy"), std::string::npos) << answer;
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
}

// Every operation needs the right to change the policy, also the one that sets only the association; a
// refusal is answered as one.
TEST_F(SnapOpProps, ARefusalIsAnsweredAndChangesNothing) {
    const std::string before = databaseRows();
    for (const char* operation : {"16", "3", "7"}) {
        const std::string answer =
            send(kSnapOps,
                 std::string("<SetSnapOpPropsReq snapshotToTapeOperation=\"") + operation +
                     "\"><snapshotToTape storagePolicyId=\"3\" enabled=\"1\"/>"
                     "</SetSnapOpPropsReq>",
                 kOperator);
        EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    }
    EXPECT_EQ(databaseRows(), before);
    EXPECT_EQ(alerts().size(), 3u);
}

TEST_F(SnapOpProps, MiningCreateAndUpdate) {
    execSql(
        "INSERT INTO JMJobMiningStats (jobId, zoneraId, appId, archGrpId, miningStatus) VALUES "
        "(1001, 2, 1, 2, 0), (1002, 2, 1, 2, 0)");
    std::string answer = send(kMining, example("controls/onMsgStoragePolicyMiningControl.xml"));
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(queryText("SELECT enabled || '/' || type || '/' || startTime FROM archMiningProp WHERE "
                        "archGroupId = 2"),
              "1/1/1735689600");
    EXPECT_EQ(queryText("SELECT group_concat(miningStatus, ',') FROM JMJobMiningStats"), "101,101");
    EXPECT_EQ(auditRecords(false).back(), "0x5400012d 1 17/2: 0x5500001a(Daily backups)");

    // A later start time withdraws the jobs that started before it; a zero is stored as zero.
    answer = send(kMining,
                  "<StoragePolicyMiningControlReq operation=\"3\"><props storagePolicyId=\"2\" enabled=\"1\" "
                  "type=\"0\" startTime=\"1735776000\" numPeriod=\"1\" dayNumber=\"1\"/>"
                  "</StoragePolicyMiningControlReq>");
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(queryText("SELECT group_concat(jobId || ':' || miningStatus, ',') FROM JMJobMiningStats"),
              "1001:0,1002:101");
    EXPECT_EQ(
        auditRecords(false).back(),
        "0x5400012e 1 17/2: 0x5500001a(Daily backups) 0x55000093(1|0) 0x550003f7(Wednesday, January 01, "
        "2025|Thursday, January 02, 2025)");

    // An update of a policy without mining properties, and a refused one, change nothing.
    const std::string before = databaseRows();
    answer =
        send(kMining,
             "<StoragePolicyMiningControlReq operation=\"3\"><props storagePolicyId=\"3\" enabled=\"1\"/>"
             "</StoragePolicyMiningControlReq>");
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    answer =
        send(kMining,
             "<StoragePolicyMiningControlReq operation=\"3\"><props storagePolicyId=\"2\" enabled=\"0\"/>"
             "</StoragePolicyMiningControlReq>",
             kGuest);
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    // Even a create that would store nothing is refused to the guest before it is answered.
    answer =
        send(kMining,
             "<StoragePolicyMiningControlReq operation=\"16\"><props storagePolicyId=\"2\" enabled=\"0\"/>"
             "</StoragePolicyMiningControlReq>",
             kGuest);
    EXPECT_EQ(attribute(answer, "outcome"), "0") << answer;
    EXPECT_NE(answer.find("does not have permission [226]"), std::string::npos) << answer;
    EXPECT_EQ(databaseRows(), before);

    // Another operation, and a create with nothing to mine, change nothing and answer without an error
    // object.
    for (const char* nothing :
         {"<StoragePolicyMiningControlReq operation=\"7\"><props storagePolicyId=\"2\" "
          "enabled=\"1\"/></StoragePolicyMiningControlReq>",
          "<StoragePolicyMiningControlReq operation=\"16\"><props storagePolicyId=\"3\" "
          "enabled=\"0\"/></StoragePolicyMiningControlReq>"}) {
        answer = send(kMining, nothing);
        EXPECT_EQ(answer.find("outcome"), std::string::npos) << answer;
        EXPECT_NE(answer.find("StoragePolicyMiningControlResp"), std::string::npos) << answer;
    }
    EXPECT_EQ(databaseRows(), before);
}

// The operation that sets only the association and the alert commits what it changes, recorded as an
// update of the policy's settings.
TEST_F(SnapOpProps, TheAssociationAndAlertOperationCommits) {
    const std::string answer = send(kSnapOps,
                                    "<SetSnapOpPropsReq snapshotToTapeOperation=\"7\"><snapshotToTape "
                                    "storagePolicyId=\"2\" alertEnabled=\"1\" alertHours=\"12\" "
                                    "alertDays=\"2\"/></SetSnapOpPropsReq>");
    EXPECT_EQ(attribute(answer, "outcome"), "1") << answer;
    EXPECT_EQ(operations(), "0x540000bd");
    EXPECT_EQ(snapRows(), "") << "no properties are made";
}

}  // namespace
