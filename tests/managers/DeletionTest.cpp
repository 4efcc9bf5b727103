// Deleting policies and copies: the reasons the check gives from what is stored, the jobs it stops, and
// deletions that take exactly what belongs to the policy or copy.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DatabaseReaders.h"
#include "ManagerWorld.h"
#include "managers/ManagerResults.h"

namespace {

// Tables with a row per copy that belongs to the copy, and the column naming it.
const std::vector<std::pair<std::string, std::string>> kCopyOwned = {
    {"archAgingRule", "copyId"},
    {"archAgingRuleExtended", "copyId"},
    {"archSelectiveCopy", "copyId"},
    {"archCopyMediaRefreshProp", "copyId"},
    {"MMDataPath", "CopyId"},
    {"archCopyToGlobalPolicy", "copyId"},
    {"SMCopyToRelationMap", "ArchGroupCopyId"},
    {"archCopySIDBStore", "copyId"},
    {"archCopyToApp", "copyId"},
    {"archCopyKeyPair", "copyId"},
    {"ArchCopyToKeyProvider", "copyId"},
    {"archGroupCopy", "id"}};
const std::vector<std::string> kPolicyOwned = {"ArchGroupControlHost", "archMaterializeSnapshotProp",
                                               "ArchDeferredCatalogProp"};

class Deletion : public ManagerWorld {
  protected:
    void SetUp() override {
        p1 = makePolicy("First");
        c1 = makeCopy(p1, "Primary");
        c2 = makeCopy(p1, "Secondary");
        makePrimary(p1, c1);
        p2 = makePolicy("Second");
        d1 = makeCopy(p2, "Primary");
        makePrimary(p2, d1);
        for (int copy : {c1, c2, d1}) giveEverything(copy);
        for (int policy : {p1, p2}) {
            const std::string p = std::to_string(policy);
            execSql("INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId) VALUES (" + p + ", 1)");
            execSql("INSERT INTO archMaterializeSnapshotProp (archGroupId, enabled) VALUES (" + p + ", 1)");
            execSql("INSERT INTO ArchDeferredCatalogProp (archGroupId, enabled) VALUES (" + p + ", 1)");
        }
    }

    // One row in every table that belongs to the copy, a seal-store task and a subclient pinned to its
    // data path.
    void giveEverything(int copy) {
        const std::string c = std::to_string(copy);
        for (const auto& [table, column] : kCopyOwned)
            if (table != "archGroupCopy")
                execSql("INSERT INTO " + table + " (" + column + ") VALUES (" + c + ")");
        execSql("INSERT INTO archTask (type) VALUES (1)");
        execSql("UPDATE archGroupCopy SET sealStoreTaskId = last_insert_rowid() WHERE id = " + c);
        execSql("INSERT INTO APP_AppToDataPath (componentNameId, dataPathId) SELECT 100 + " + c +
                ", DataPathId FROM MMDataPath WHERE CopyId = " + c);
    }

    long long ownedRows(int copy) {
        long long n = 0;
        for (const auto& [table, column] : kCopyOwned) n += rowsOf(table, column, copy);
        n += queryInt(
            "SELECT count(*) FROM archTask WHERE id IN (SELECT sealStoreTaskId FROM archGroupCopy WHERE id "
            "= " +
            std::to_string(copy) + ")");
        n += rowsOf("APP_AppToDataPath", "componentNameId", 100 + copy);
        return n;
    }

    long long policyRows(int policy) {
        long long n = rowsOf("archGroup", "id", policy);
        for (const std::string& table : kPolicyOwned) n += rowsOf(table, "archGroupId", policy);
        return n;
    }

    DeleteArchGroupCopyRet_t check(int policy, int copy, int expectedResult = 0) {
        DeleteArchGroupCopyArgs_t args;
        args.archGroupId = policy;
        args.copyId = copy;
        DeleteArchGroupCopyRet_t ret;
        EXPECT_EQ(client.canDeletePolicyOrCopy(&args, &ret), expectedResult) << client.getErrorText();
        return ret;
    }

    void addJob(int job, int policy, int copy, int status) {
        execSql("INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId) VALUES (" +
                std::to_string(job) + ", 2, " + std::to_string(status) + ", " + std::to_string(policy) +
                ", " + std::to_string(copy) + ")");
    }

    int p1 = 0, c1 = 0, c2 = 0, p2 = 0, d1 = 0;
};

}  // namespace

TEST_F(Deletion, DeleteCopyTakesEverythingOfThatCopyAndNothingElse) {
    const long long c1Rows = ownedRows(c1), d1Rows = ownedRows(d1);
    ASSERT_EQ(ownedRows(c2), 14);
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.copyId = c2;
    args.transaction = &tran;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deleteCopy(&args, &ret), 0) << client.getErrorText();
    ASSERT_EQ(tran.commitTran(), 0);
    EXPECT_EQ(ownedRows(c2), 0);
    EXPECT_EQ(ownedRows(c1), c1Rows);
    EXPECT_EQ(ownedRows(d1), d1Rows);
    EXPECT_EQ(policyRows(p1), 4);
    EXPECT_EQ(queryInt("SELECT count(*) FROM archTask"), 2);
}

// A copy deleted alone takes the policy's default mark with it: the policy would have no default copy, so the
// commit refuses the deletion and the copy stays.
TEST_F(Deletion, DeletingTheDefaultCopyAloneIsRefused) {
    const long long c1Rows = ownedRows(c1);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.copyId = c1;
    DeleteArchGroupCopyRet_t ret;
    EXPECT_NE(client.deleteCopy(&args, &ret), 0);
    EXPECT_NE(client.getErrorText().find("with default copy [0], which is not a backup copy of its own"),
              std::string::npos)
        << client.getErrorText();
    EXPECT_EQ(queryInt("SELECT defaultCopy FROM archGroup WHERE id = " + std::to_string(p1)), c1);
    EXPECT_EQ(ownedRows(c1), c1Rows);
    EXPECT_EQ(queryInt("SELECT defaultCopy FROM archGroup WHERE id = " + std::to_string(p2)), d1);
}

TEST_F(Deletion, DeletePolicyTakesItsCopiesAndRowsAndLeavesTheOtherPolicy) {
    const long long d1Rows = ownedRows(d1);
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.transaction = &tran;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deletePolicy(&args, &ret, 1), 0) << client.getErrorText();
    // Inside the transaction the policy is gone; rolled back, it is whole again.
    EXPECT_EQ(policyRows(p1) + ownedRows(c1) + ownedRows(c2), 0);
    ASSERT_EQ(tran.rollbackTran(), 0);
    EXPECT_EQ(policyRows(p1), 4);
    EXPECT_EQ(ownedRows(c1), 14);

    args.transaction = nullptr;
    ASSERT_EQ(client.deletePolicy(&args, &ret, 1), 0) << client.getErrorText();
    EXPECT_EQ(policyRows(p1) + ownedRows(c1) + ownedRows(c2), 0);
    EXPECT_EQ(policyRows(p2), 4);
    EXPECT_EQ(ownedRows(d1), d1Rows);
}

TEST_F(Deletion, DeletingWhatDoesNotExistIsRefused) {
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p2;
    args.copyId = c1;  // a copy of the other policy
    DeleteArchGroupCopyRet_t ret;
    EXPECT_EQ(client.deleteCopy(&args, &ret), amresult::kCopyNotFound);
    args.archGroupId = 999;
    EXPECT_EQ(client.deletePolicy(&args, &ret, 1), amresult::kPolicyNotFound);
    EXPECT_EQ(ownedRows(c1), 14);
}

TEST_F(Deletion, CheckAnswersFromTheStoredState) {
    // Nothing in the way: the second copy and the second policy may go.
    DeleteArchGroupCopyRet_t ret = check(p1, c2);
    EXPECT_EQ(ret.reasonCode, amresult::kMayDelete);
    EXPECT_TRUE(ret.runningJobs.empty());

    // The primary copy, while the policy has others and when it is the last: a policy keeps its default
    // copy until the policy itself is deleted.
    EXPECT_EQ(check(p1, c1).reasonCode, amresult::kIsPrimaryCopy);
    EXPECT_EQ(check(p2, d1).reasonCode, amresult::kIsPrimaryCopy);

    // A copy that another copies from.
    execSql("UPDATE archGroupCopy SET sourceCopyId = " + std::to_string(c1) +
            " WHERE id = " + std::to_string(c2));
    EXPECT_EQ(check(p1, c2).reasonCode, amresult::kMayDelete);
    EXPECT_EQ(check(p1, c1).reasonCode, amresult::kHasDependents);

    // A policy that another uses as its incremental policy, or whose global policy copies use.
    EXPECT_EQ(check(p1, 0).reasonCode, amresult::kMayDelete);
    execSql("UPDATE archGroup SET incrSP = " + std::to_string(p1) + " WHERE id = " + std::to_string(p2));
    EXPECT_EQ(check(p1, 0).reasonCode, amresult::kHasDependents);
    execSql("UPDATE archGroup SET incrSP = 0");
    execSql("UPDATE archCopyToGlobalPolicy SET globalPolicyId = " + std::to_string(p1) +
            " WHERE copyId = " + std::to_string(d1));
    EXPECT_EQ(check(p1, 0).reasonCode, amresult::kHasDependents);
    // Its own copies using it do not count.
    execSql("UPDATE archCopyToGlobalPolicy SET globalPolicyId = " + std::to_string(p1) + " WHERE copyId <> " +
            std::to_string(d1));
    EXPECT_EQ(check(p2, 0).reasonCode, amresult::kMayDelete);

    // Subclients still sending data, and the policy's kind.
    execSql("UPDATE archGroup SET type = 2 WHERE id = " + std::to_string(p2));
    execSql("INSERT INTO APP_Application (id, logArchGrpID) VALUES (9, " + std::to_string(p2) + ")");
    ret = check(p2, 0);
    EXPECT_TRUE(ret.hasAssociations);
    EXPECT_EQ(ret.kind, 2);
    EXPECT_FALSE(check(p1, 0).hasAssociations);

    check(999, 0, amresult::kPolicyNotFound);
    check(p2, c1, amresult::kCopyNotFound);
}

TEST_F(Deletion, RunningJobsRefuseAndWaitingJobsAreListedToStop) {
    addJob(501, p1, c2, amresult::kJobWaiting);
    addJob(502, p1, c1, amresult::kJobWaiting);
    addJob(503, p2, d1, amresult::kJobRunning);
    addJob(504, p1, c2, amresult::kJobKilled);
    DeleteArchGroupCopyRet_t ret = check(p1, 0);
    EXPECT_EQ(ret.reasonCode, amresult::kMayDelete);
    EXPECT_EQ(ret.jobsToKill, "501,502");
    EXPECT_EQ(check(p1, c2).jobsToKill, "501");

    addJob(505, p1, c2, amresult::kJobRunning);
    addJob(506, p1, c1, amresult::kJobRunning);
    ret = check(p1, 0);
    EXPECT_EQ(ret.reasonCode, amresult::kRunningJobs);
    EXPECT_EQ(ret.runningJobs, "505,506");
    ret = check(p1, c2);
    EXPECT_EQ(ret.reasonCode, amresult::kRunningJobs);
    EXPECT_EQ(ret.runningJobs, "505");
}

TEST_F(Deletion, KillJobsStopsTheListedJobsWithTheReason) {
    addJob(501, p1, c1, amresult::kJobWaiting);
    addJob(502, p1, c1, amresult::kJobRunning);
    addJob(503, p1, c1, amresult::kJobRunning);
    const std::string reason = "Killed as part of associated storage policy/copy deletion";
    ASSERT_EQ(client.killJobs(" 501, 503,", reason), 0) << client.getErrorText();
    EXPECT_EQ(
        queryText("SELECT group_concat(jobId || ':' || status || ':' || ifnull(killReason, ''), ';') FROM "
                  "(SELECT * FROM JMRunningJobs ORDER BY jobId)"),
        "501:3:" + reason + ";502:1:;503:3:" + reason);
    EXPECT_EQ(client.killJobs("", reason), 0);

    // A list that is not a job list stops nothing.
    EXPECT_EQ(client.killJobs("502,1 OR 1=1", reason), amresult::kInvalidArgument);
    EXPECT_EQ(queryInt("SELECT status FROM JMRunningJobs WHERE jobId = 502"), amresult::kJobRunning);
}

namespace {

// A column of the schema that names a copy or a storage policy.
struct Reference {
    std::string table, column;
    bool namesCopy;
};

bool isHistory(const std::string& table) {
    // What happened stays on record: audit and alerts, the jobs and what they used.
    static const std::set<std::string> kHistory = {"EvAuditRecords", "EvAlerts", "archJobContentIndex",
                                                   "MMResourceToJob", "MMScaleOutDiskOperation"};
    return kHistory.count(table) > 0 || table.rfind("JM", 0) == 0;
}

// References that the deletion check refuses to leave dangling (subclients, incremental and log policies,
// copies fed by the copy, links to a global policy), ids on the zonera a row came from, and the copy and
// policy rows themselves (checked through their own columns below).
bool isNotHangingOff(const Reference& r) {
    static const std::set<std::pair<std::string, std::string>> kBlocking = {
        {"APP_Application", "dataArchGrpID"},
        {"APP_Application", "logArchGrpID"},
        {"archCopyToGlobalPolicy", "globalPolicyId"}};
    return r.table == "archGroup" || r.table == "archGroupCopy" || kBlocking.count({r.table, r.column}) > 0;
}

// Every column of every table whose name says it holds a copy id or a storage policy id, read from the
// database itself: a new table is covered as soon as it exists.
std::vector<Reference> referencesInSchema() {
    std::vector<Reference> found;
    for (const archdb::DbRow& row : queryDbRows(
             "SELECT m.name, p.name, lower(p.name) LIKE '%copyid' FROM sqlite_master m, "
             "pragma_table_info(m.name) p "
             "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' AND (lower(p.name) LIKE '%copyid' OR "
             "lower(p.name) LIKE '%archgroupid' OR lower(p.name) LIKE '%archgrpid' OR lower(p.name) LIKE "
             "'%policyid' OR lower(p.name) LIKE '%spid' OR lower(p.name) IN ('incrsp', 'logsp')) AND "
             "lower(p.name) NOT LIKE 'origzn%' ORDER BY 1, 2"))
        found.push_back({row[0].asText(), row[1].asText(), row[2].asInt() != 0});
    return found;
}

// Tables keyed by an entity type and id. Each family numbers its entity types its own way.
struct EntityTable {
    std::string table, typeColumn, idColumn;
    int policyType, copyType;
};
std::vector<EntityTable> entityTablesInSchema() {
    std::vector<EntityTable> found;
    for (const archdb::DbRow& row : queryDbRows(
             "SELECT m.name, t.name, i.name FROM sqlite_master m, pragma_table_info(m.name) t, "
             "pragma_table_info(m.name) i WHERE m.type = 'table' AND lower(t.name) = 'entitytype' AND "
             "lower(i.name) = 'entityid' ORDER BY 1")) {
        const std::string table = row[0].asText();
        if (isHistory(table)) continue;
        EntityTable e{table, row[1].asText(), row[2].asText(), 0, 0};
        if (table.rfind("sec", 0) == 0) e.policyType = 17, e.copyType = 18;
        if (table.rfind("MM", 0) == 0) e.policyType = 1, e.copyType = 2;
        EXPECT_NE(e.policyType, 0) << table
                                   << ": a table of entities whose numbering this test does not know";
        found.push_back(e);
    }
    return found;
}

// The columns a new row of the table must be given a value for (not null, no default, not the row id).
std::vector<std::string> requiredColumns(const std::string& table) {
    std::vector<std::string> names;
    for (const archdb::DbRow& c :
         queryDbRows("SELECT name FROM pragma_table_info('" + table +
                     "') WHERE \"notnull\" = 1 AND dflt_value IS NULL AND NOT (pk = 1 AND upper(type) = "
                     "'INTEGER' AND (SELECT COUNT(*) FROM pragma_table_info('" +
                     table + "') WHERE pk > 0) = 1)"))
        names.push_back(c[0].asText());
    return names;
}

// A row of the table with `column` = id and every other column that needs a value 0.
void insertNaming(const std::string& table, const std::string& column, const std::string& value) {
    std::string columns = column, values = value;
    for (const std::string& c : requiredColumns(table))
        if (c != column) {
            columns += ", " + c;
            values += ", 0";
        }
    execSql("INSERT OR IGNORE INTO " + table + " (" + columns + ") VALUES (" + values + ")");
}

class DeletionLeavesNothing : public Deletion {
  protected:
    void SetUp() override {
        Deletion::SetUp();
        references = referencesInSchema();
        entities = entityTablesInSchema();
        // Both policies and every copy are named in every table that can name them.
        for (const Reference& r : references) {
            if (isHistory(r.table) || isNotHangingOff(r)) continue;
            for (int id : r.namesCopy ? std::vector<int>{c1, c2, d1} : std::vector<int>{p1, p2})
                insertNaming(r.table, r.column, std::to_string(id));
        }
        for (const EntityTable& e : entities) {
            for (int id : {p1, p2}) insertEntity(e, e.policyType, id);
            for (int id : {c1, c2, d1}) insertEntity(e, e.copyType, id);
        }
        // Storage services: c1 and c2 are nodes of one service, d1 has a service of its own; each service
        // has a dataset with a subclient.
        execSql(
            "INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId) VALUES (71, 1, 's71'), (72, "
            "1, "
            "'s72');"
            "INSERT INTO SMRelationNode (SMRelationNodeId, SMRelationId, ExtNodeId) VALUES (81, 71, 'n81'), "
            "(82, 71, 'n82'), (83, 72, 'n83');"
            "INSERT INTO SMRelationNodeInfo (SMRelationNodeId, ResourcePools) VALUES (81, 'a'), (82, 'b'), "
            "(83, 'c');"
            "INSERT INTO SMDataSet (DataSetId, ControlHostId, SMRelationId) VALUES (91, 1, 71), (92, 1, 72);"
            "INSERT INTO SMDataSetToSubClientMap (AppId, ControlHostId, SMRelationId, DataSetId) VALUES (5, "
            "1, "
            "71, 91), (6, 1, 72, 92);"
            "DELETE FROM SMCopyToRelationMap;"
            "INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId, "
            "SMRelationNodeId) "
            "VALUES (" +
            std::to_string(c1) + ", 1, 71, 81), (" + std::to_string(c2) + ", 1, 71, 82), (" +
            std::to_string(d1) + ", 1, 72, 83)");
    }

    void insertEntity(const EntityTable& e, int type, int id) {
        std::string columns = e.typeColumn + ", " + e.idColumn;
        std::string values = std::to_string(type) + ", " + std::to_string(id);
        for (const std::string& c : requiredColumns(e.table))
            if (c != e.typeColumn && c != e.idColumn) {
                columns += ", " + c;
                values += ", 0";
            }
        execSql("INSERT OR IGNORE INTO " + e.table + " (" + columns + ") VALUES (" + values + ")");
    }

    // Every row anywhere that names the copies or policies, as "table.column=id" lines.
    std::vector<std::string> rowsNaming(const std::vector<int>& copies, const std::vector<int>& policies) {
        std::vector<std::string> left;
        auto count = [&](const std::string& where, const std::string& label, const std::string& table) {
            const long long n = queryInt("SELECT COUNT(*) FROM " + table + " WHERE " + where);
            if (n > 0) left.push_back(table + "." + label + " x" + std::to_string(n));
        };
        for (const Reference& r : references) {
            if (isHistory(r.table)) continue;
            for (int id : r.namesCopy ? copies : policies)
                count(r.column + " = " + std::to_string(id), r.column + "=" + std::to_string(id), r.table);
        }
        for (const EntityTable& e : entities) {
            for (int id : policies)
                count(e.typeColumn + " = " + std::to_string(e.policyType) + " AND " + e.idColumn + " = " +
                          std::to_string(id),
                      "policy " + std::to_string(id), e.table);
            for (int id : copies)
                count(e.typeColumn + " = " + std::to_string(e.copyType) + " AND " + e.idColumn + " = " +
                          std::to_string(id),
                      "copy " + std::to_string(id), e.table);
        }
        for (int id : copies) {
            count("id = " + std::to_string(id), "id=" + std::to_string(id), "archGroupCopy");
            count("defaultCopy = " + std::to_string(id) + " OR defaultSnapCopy = " + std::to_string(id),
                  "default copy " + std::to_string(id), "archGroup");
        }
        for (int id : policies) count("id = " + std::to_string(id), "id=" + std::to_string(id), "archGroup");
        return left;
    }

    std::string storageServices() {
        return queryText(
            "SELECT (SELECT group_concat(SMRelationId) FROM SMRelation) || '|' || (SELECT "
            "group_concat(SMRelationNodeId) FROM SMRelationNode) || '|' || (SELECT "
            "group_concat(SMRelationNodeId) "
            "FROM SMRelationNodeInfo) || '|' || (SELECT group_concat(DataSetId) FROM SMDataSet) || '|' || "
            "(SELECT "
            "group_concat(DataSetId) FROM SMDataSetToSubClientMap)");
    }

    std::vector<Reference> references;
    std::vector<EntityTable> entities;
};

}  // namespace

TEST_F(DeletionLeavesNothing, TheSchemaNamesCopiesAndPoliciesWhereTheTestLooks) {
    // The scan finds the tables it must: a reader of the schema that finds nothing would pass anything.
    std::set<std::string> tables;
    for (const Reference& r : references) tables.insert(r.table);
    for (const EntityTable& e : entities) tables.insert(e.table);
    for (const char* table : {"archAgingRule", "archCopyAppRegionMap", "SMCopyToRelationMap",
                              "secEntityRight", "MMEntityProp", "archGroupToApp", "TM_AssocEntity"})
        EXPECT_EQ(tables.count(table), 1u) << table;
    // Before any deletion every such table holds a row naming the copy: the check after one sees them all.
    const std::vector<std::string> named = rowsNaming({c2}, {});
    auto listed = [&](const std::string& prefix) {
        for (const std::string& line : named)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    };
    for (const EntityTable& e : entities) EXPECT_TRUE(listed(e.table + ".copy")) << e.table;
    for (const Reference& r : references) {
        if (r.namesCopy && !isHistory(r.table) && !isNotHangingOff(r)) {
            EXPECT_TRUE(listed(r.table + "." + r.column + "=")) << r.table << "." << r.column;
        }
    }
}

TEST_F(DeletionLeavesNothing, ADeletedCopyIsNamedNowhere) {
    const std::vector<std::string> others = rowsNaming({d1}, {p2});
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    args.copyId = c2;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deleteCopy(&args, &ret), 0) << client.getErrorText();
    EXPECT_EQ(rowsNaming({c2}, {}), std::vector<std::string>());
    EXPECT_EQ(rowsNaming({d1}, {p2}), others) << "the other policy and its copy keep theirs";
    EXPECT_NE(rowsNaming({c1}, {p1}), std::vector<std::string>()) << "and so do the copy's siblings";
    EXPECT_EQ(storageServices(), "71,72|81,83|81,83|91,92|91,92") << "the service keeps its other node";

    // The default copy goes only with its policy: seen inside the transaction, which is then rolled back.
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    args.copyId = c1;
    args.transaction = &tran;
    ASSERT_EQ(client.deleteCopy(&args, &ret), 0) << client.getErrorText();
    EXPECT_EQ(storageServices(), "72|83|83|92|92") << "the service's last node takes the service with it";
    ASSERT_EQ(tran.rollbackTran(), 0);
}

TEST_F(DeletionLeavesNothing, ADeletedPolicyAndItsCopiesAreNamedNowhere) {
    const std::vector<std::string> others = rowsNaming({d1}, {p2});
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = p1;
    DeleteArchGroupCopyRet_t ret;
    ASSERT_EQ(client.deletePolicy(&args, &ret, 1), 0) << client.getErrorText();
    EXPECT_EQ(rowsNaming({c1, c2}, {p1}), std::vector<std::string>());
    EXPECT_EQ(rowsNaming({d1}, {p2}), others);
    EXPECT_EQ(storageServices(), "72|83|83|92|92");
}
