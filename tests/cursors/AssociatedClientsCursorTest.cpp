// The associated clients cursor: which subclients of a policy it lists, in which role, with which names
// and flags, and in an order that keeps each client's rows together.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CursorRun.h"
#include "Db/Cursor/archGroupAssociatedClients.h"
#include "TestDb.h"

namespace {

// Flattens every field of a row into one string so order and content are compared in one vector;
// agent, instance and backup set show as names.
std::string rowOf(const ArchGroupAssociatedClients_t& r) {
    return "c" + std::to_string(r.clientId) + " a" + std::to_string(r.appId) + " " + r.subclientName +
           " type=" + std::to_string(r.policyType) + " agent='" + r.appTypeName + "' inst='" +
           r.instanceName + "' bs='" + r.backupSetName + "' scp='" + r.subClientPolicyName +
           "' turbo=" + std::to_string(r.isTurboFSSubclient) +
           " silo=" + std::to_string(r.isOnDemandSiloSubclient) + " groups='" + r.assocClientGroups + "'";
}

class AssociatedClientsCursor : public DbTest {
  protected:
    void SetUp() override {
        // Two clients share the name twin; client 1 is in groups g2 and g1, which the expected
        // rows list as 'g1, g2'; backup set 10 has a SILO Copy ID of 5 and set 13 one of 0, and
        // the rows show silo=1 and silo=0 for them.
        execSql(
            "INSERT INTO APP_Client (id, name) VALUES (1, 'alpha'), (2, 'beta'), (4, 'twin'), (5, 'twin');"
            "INSERT INTO APP_bNYType (type, name) VALUES (22, 'Alpha DB'), (33, 'File System'), (44, "
            "'Zeta'), "
            "(1030, 'Subclient Policy');"
            "INSERT INTO APP_InstanceName (id, name) VALUES (1, 'Default'), (2, 'inst2');"
            "INSERT INTO APP_BackupSetName (id, name, status) VALUES (10, 'bs10', 0), (11, 'hidden', 64), "
            "(12, 'policyBS', 128), (13, 'bs13', 128);"
            "INSERT INTO APP_BackupSetProp (componentNameId, attrName, attrVal) VALUES "
            "(10, 'SILO Copy ID', '5'), (13, 'SILO Copy ID', '0');"
            "INSERT INTO APP_ClientGroup (id, name) VALUES (1, 'g2'), (2, 'g1'), (3, 'other');"
            "INSERT INTO APP_ClientGroupAssoc (clientGroupId, clientId) VALUES (1, 1), (2, 1), (3, 2);");
        // Policy 1: its subclients for data, for logs, or both.
        execSql(
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, subclientName, "
            "dataArchGrpID, logArchGrpID, subclientStatus) VALUES "
            "(101, 1, 22, 1, 10, 'db both', 1, 1, 0),"  // data and logs here, log-capable agent
            "(102, 1, 33, 2, 10, 'fs logs', 2, 1, 0),"  // logs here, agent without log policies
            "(103, 1, 22, 2, 10, 'db logs', 2, 1, 0),"  // logs here, log-capable agent
            "(104, 1, 33, 2, 11, 'in hidden set', 1, 0, 0),"
            "(105, 2, 1030, 2, 12, 'under policy', 1, 0, 0),"
            "(106, 2, 33, 2, 13, 'plain', 1, 0, 0),"
            "(107, 2, 33, 2, 13, 'turbo', 1, 0, 0),"
            "(108, 2, 33, 2, 13, 'refcopy', 1, 0, 65536),"
            "(109, 2, 33, 2, 13, 'turbo modified', 1, 0, 0),"
            "(110, 2, 33, 2, 13, 'elsewhere', 3, 3, 0),"
            "(111, 4, 22, 2, 10, 'twin a', 1, 0, 0),"
            "(112, 4, 44, 2, 10, 'twin c', 1, 0, 0),"
            "(113, 5, 33, 2, 10, 'twin b', 1, 0, 0)");
        // Two turbo flags that differ only in modified: subclient 107 (modified 0) is listed with
        // turbo=1, subclient 109 (modified 7) with turbo=0.
        execSql(
            "INSERT INTO APP_SubClientProp (componentNameId, attrName, attrVal, modified) VALUES "
            "(107, 'Is Turbo Subclient', '1', 0), (109, 'Is Turbo Subclient', '1', 7)");
    }
};

}  // namespace

// Policy 1 only: subclient 110, on policy 3, and subclient 104, in backup set 11, are absent; 102
// and 103 have only their logs here, and 102, whose agent has no log policies, still comes out as
// type 0.
TEST_F(AssociatedClientsCursor, ListsEachSubclientPerRoleWithItsClientsRowsTogether) {
    // The trailing 1 selects policy 1; each row is formatted with rowOf.
    CursorAnswer a = runCursorWith<ArchGroupAssociatedClients>(rowOf, nullptr, 1);
    EXPECT_EQ(a.rc, 100) << a.error;
    // Instance 1, Default, comes out empty (a101); subclient 108, with subclientStatus 65536 and
    // no turbo property, is listed as turbo=1; and client 4's 'twin c' comes before client 5's
    // 'twin b', since rows stay together per client rather than by name.
    EXPECT_EQ(
        a.rows,
        (std::vector<std::string>{
            "c1 a101 db both type=0 agent='Alpha DB' inst='' bs='bs10' scp='' turbo=0 silo=1 groups='g1, g2'",
            "c1 a103 db logs type=1 agent='Alpha DB' inst='inst2' bs='bs10' scp='' turbo=0 silo=1 "
            "groups='g1, "
            "g2'",
            "c1 a102 fs logs type=0 agent='File System' inst='inst2' bs='bs10' scp='' turbo=0 silo=1 "
            "groups='g1, g2'",
            // The data-and-log subclient again, for its logs, still among its client's rows.
            "c1 a101 db both type=1 agent='Alpha DB' inst='' bs='bs10' scp='' turbo=0 silo=1 groups='g1, g2'",
            "c2 a106 plain type=0 agent='File System' inst='inst2' bs='bs13' scp='' turbo=0 silo=0 "
            "groups='other'",
            "c2 a108 refcopy type=0 agent='File System' inst='inst2' bs='bs13' scp='' turbo=1 silo=0 "
            "groups='other'",
            "c2 a107 turbo type=0 agent='File System' inst='inst2' bs='bs13' scp='' turbo=1 silo=0 "
            "groups='other'",
            "c2 a109 turbo modified type=0 agent='File System' inst='inst2' bs='bs13' scp='' turbo=0 "
            "silo=0 groups='other'",
            // A subclient-policy backup set gives its name as the subclient policy.
            "c2 a105 under policy type=0 agent='Subclient Policy' inst='inst2' bs='' scp='policyBS' turbo=0 "
            "silo=0 groups='other'",
            // Two clients of one name: each one's rows stay together.
            "c4 a111 twin a type=0 agent='Alpha DB' inst='inst2' bs='bs10' scp='' turbo=0 silo=1 groups=''",
            "c4 a112 twin c type=0 agent='Zeta' inst='inst2' bs='bs10' scp='' turbo=0 silo=1 groups=''",
            "c5 a113 twin b type=0 agent='File System' inst='inst2' bs='bs10' scp='' turbo=0 silo=1 "
            "groups=''",
        }));
}

TEST_F(AssociatedClientsCursor, DataAgingClientListTakesEachClientOnce) {
    // The data-aging query skips a row whose client equals the one it took last.
    CursorAnswer a = runCursorWith<ArchGroupAssociatedClients>(
        [](const ArchGroupAssociatedClients_t& r) { return std::to_string(r.clientId); }, nullptr, 1);
    // Collapsing consecutive repeats leaves each client once only if every client's rows are
    // contiguous.
    std::vector<std::string> taken;
    for (const std::string& c : a.rows)
        if (taken.empty() || taken.back() != c) taken.push_back(c);
    EXPECT_EQ(taken, (std::vector<std::string>{"1", "2", "4", "5"}));
}

TEST_F(AssociatedClientsCursor, RunsAgainOnTheSameConnection) {
    // Two runs on one connection must give the same rows; a run for policy 3 then lists only
    // subclient 110, so the earlier parameter does not linger.
    CursorAnswer first = runCursor<ArchGroupAssociatedClients>(1);
    CursorAnswer second = runCursor<ArchGroupAssociatedClients>(1);
    EXPECT_EQ(second.rc, 100) << second.error;
    EXPECT_EQ(second.rows, first.rows);
    CursorAnswer other = runCursorWith<ArchGroupAssociatedClients>(rowOf, nullptr, 3);
    EXPECT_EQ(other.rows,
              (std::vector<std::string>{"c2 a110 elsewhere type=0 agent='File System' inst='inst2' "
                                        "bs='bs13' scp='' turbo=0 silo=0 groups='other'"}));
}
