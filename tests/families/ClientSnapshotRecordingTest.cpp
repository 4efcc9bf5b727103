// Recording a copy's storage service: relation, node, node info and map rows written in one transaction,
// each new identity carried into the next row.
#include <map>
#include <string>

#include "ClientSnapshotWorld.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "TestDb.h"

using namespace clientsnap;

namespace {

// Identities a recording used or created, returned so the caller can pass the relation to a later
// copy.
struct Recorded {
    int relation = 0;
    int node = 0;
};

// The rows a copy's storage service leaves, in the order they are written; a relation id of 0 or less
// means the service has no relation row yet.
Recorded recordService(DBtran* tran, int copy, int relation, int controlHost, const char* pools) {
    // Writes in the order relation, node, node info, map, all in tran, so a rollback removes every
    // row.
    Recorded out;
    if (relation <= 0) {
        SMRelation_t row = insertRow<SMRelation>(
            [&](SMRelation_t& r) {
                r.ControlHostId = controlHost;
                put(r.ExtRelationId, "4711");
                put(r.ExtRelationName, "svc");
            },
            tran);
        // insertRow hands back the stored row with its new identity, and the node and map rows
        // depend on this value.
        relation = row.SMRelationId;
    }
    out.relation = relation;
    out.node = insertRow<SMRelationNode>(
                   [&](SMRelationNode_t& r) {
                       r.SMRelationId = relation;
                       put(r.ExtNodeId, "12");
                       // The test reads this back from node 4, checking the value landed on the
                       // new node and not on one of the three earlier ones.
                       r.OrigZNId = 2;
                   },
                   tran)
                   .SMRelationNodeId;
    // Null or empty pools add no node-info row; the third test passes "" and sees none added.
    if (pools && *pools) {
        insertRow<SMRelationNodeInfo>(
            [&](SMRelationNodeInfo_t& r) {
                r.SMRelationNodeId = out.node;
                putHeap(r.ResourcePools, pools);
            },
            tran);
    }
    insertRow<SMCopyToRelationMap>(
        [&](SMCopyToRelationMap_t& r) {
            r.ArchGroupCopyId = copy;
            r.ControlHostId = controlHost;
            r.SMRelationId = relation;
            r.SMRelationNodeId = out.node;
        },
        tran);
    return out;
}

// A control host's server type is recorded once, while it is still 0.
void recordServerType(DBtran* tran, int controlHost, int type) {
    // Reads the host inside the same transaction before deciding whether to update it.
    SMControlHost host(tran);
    host.setWhere("ControlHostId = %d", controlHost);
    // ASSERT_EQ in a void helper returns on failure, leaving the host untouched.
    ASSERT_EQ(getOneRow(&host, false, -1, 0), 0);
    if (host.getDataPtr()->SMHostOption != 0) return;
    // The update is given the same condition as the read.
    host.setWhere("ControlHostId = %d", controlHost);
    int rc = host.rowUpdate("SMHostOption = %d", type);
    ASSERT_EQ(rc, 0) << host.getErrorStr(rc);
}

class ClientSnapshotRecording : public DbTest {
  protected:
    void SetUp() override {
        // Nodes of another service take the first node ids, so that a crossed identity shows.
        execSql("INSERT INTO SMRelationNode (SMRelationId) VALUES (99), (99), (99)");
        // Control host 1, the host every test records against, with SMHostOption left at 0.
        insertRow<SMControlHost>([](SMControlHost_t& r) { put(r.SMArrayId, "dfm"); });
        // Counts taken after setup, so added() measures only rows the test itself wrote.
        for (const char* table : kTables) before[table] = rows(table);
    }
    static long long rows(const std::string& table) { return queryInt("SELECT COUNT(*) FROM " + table); }
    // Rows the test added to a table.
    long long added(const std::string& table) { return rows(table) - before[table]; }

    // The four tables recordService writes.
    static constexpr const char* kTables[] = {"SMRelation", "SMRelationNode", "SMRelationNodeInfo",
                                              "SMCopyToRelationMap"};
    std::map<std::string, long long> before;
};

}  // namespace

TEST_F(ClientSnapshotRecording, OneTransactionCarriesEachNewIdentityIntoTheNextRow) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    Recorded r = recordService(&tran, 8, 0, 1, "3;4");
    recordServerType(&tran, 1, 2);
    ASSERT_EQ(tran.commitTran(), 0);

    // Relation 1 and node 4 follow from the setup rows.
    EXPECT_EQ(r.relation, 1);
    EXPECT_EQ(r.node, 4);
    EXPECT_EQ(queryInt("SELECT SMRelationId FROM SMRelation WHERE ControlHostId = 1"), r.relation);
    EXPECT_EQ(queryInt("SELECT SMRelationNodeId FROM SMRelationNode WHERE SMRelationId = " +
                       std::to_string(r.relation)),
              r.node);
    EXPECT_EQ(queryText("SELECT ResourcePools FROM SMRelationNodeInfo WHERE SMRelationNodeId = " +
                        std::to_string(r.node)),
              "3;4");
    // Expected "8:1:1:4": copy, host, relation, node.
    EXPECT_EQ(queryText("SELECT ArchGroupCopyId || ':' || ControlHostId || ':' || SMRelationId || ':' || "
                        "SMRelationNodeId FROM SMCopyToRelationMap"),
              "8:1:" + std::to_string(r.relation) + ":" + std::to_string(r.node));
    EXPECT_EQ(queryInt("SELECT OrigZNId FROM SMRelationNode WHERE SMRelationNodeId = 4"), 2);
    EXPECT_EQ(queryInt("SELECT SMHostOption FROM SMControlHost WHERE ControlHostId = 1"), 2);
}

// Rolling back also undoes recordServerType's update, so SMHostOption reads 0 again.
TEST_F(ClientSnapshotRecording, RollbackLeavesNoneOfTheRows) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    Recorded r = recordService(&tran, 8, 0, 1, "3");
    recordServerType(&tran, 1, 2);
    // The transaction's own rows are visible to it before the end.
    EXPECT_EQ(added("SMCopyToRelationMap"), 1);
    ASSERT_EQ(tran.rollbackTran(), 0);

    // The node got an identity even though its row is gone after the rollback.
    EXPECT_GT(r.node, 0);
    for (const char* table : kTables) EXPECT_EQ(added(table), 0) << table;
    EXPECT_EQ(queryInt("SELECT SMHostOption FROM SMControlHost WHERE ControlHostId = 1"), 0);
}

// Passing a.relation skips the relation insert. Each call adds one node, so SMRelationNode grows
// by 2 and SMRelation by 1.
TEST_F(ClientSnapshotRecording, CopyJoiningAnExistingServiceAddsNodeAndMapOnly) {
    DBtran first;
    ASSERT_EQ(first.startTran(), 0);
    Recorded a = recordService(&first, 8, 0, 1, "");
    recordServerType(&first, 1, 2);
    ASSERT_EQ(first.commitTran(), 0);

    DBtran second;
    ASSERT_EQ(second.startTran(), 0);
    Recorded b = recordService(&second, 9, a.relation, 1, "");
    recordServerType(&second, 1, 5);  // a recorded type stays
    ASSERT_EQ(second.commitTran(), 0);

    EXPECT_EQ(b.relation, a.relation);
    EXPECT_NE(b.node, a.node);
    EXPECT_EQ(added("SMRelation"), 1);
    EXPECT_EQ(added("SMRelationNode"), 2);
    EXPECT_EQ(added("SMRelationNodeInfo"), 0);
    EXPECT_EQ(queryInt("SELECT SMRelationNodeId FROM SMCopyToRelationMap WHERE ArchGroupCopyId = 9"), b.node);
    // Type 5 was ignored because 2 was already recorded.
    EXPECT_EQ(queryInt("SELECT SMHostOption FROM SMControlHost"), 2);
}
