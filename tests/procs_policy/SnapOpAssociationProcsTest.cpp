// Which subclients of a storage policy its backup copy and its deferred catalog take: stored from the
// feature's properties message, listed with the mark.
#include "Db/Proc/archGroupAppSubsetForBackupCopy.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalog.h"
#include "Db/Proc/archGroupToAppInsertForBackupCopy.h"
#include "Db/Proc/archGroupToAppInsertForDeferredCatalog.h"
#include "ProcCall.h"

namespace {

// "subclientId:isSelected ..." of a subset listing, in its row order.
template <class X>
std::string marks(int policyId) {
    // The listing is called with the policy id and an empty second text; rc 100 means every row
    // was fetched.
    auto answer = call<X>(policyId, "");
    EXPECT_EQ(answer.rc, 100) << answer.error;
    std::string out;
    // Each pair is followed by a space, so every expected string ends with one.
    for (const auto& r : answer.rows)
        out += std::to_string(r.subclientId) + ":" + std::to_string(r.isSelected) + " ";
    return out;
}

// The items are the association or entity elements placed inside the backup copy feature's root
// element.
std::string backupCopyProps(int policyId, const std::string& items) {
    return "<SnapshotToTapeProps storagePolicyId=\"" + std::to_string(policyId) + "\" enabled=\"1\">" +
           items + "</SnapshotToTapeProps>";
}

std::string association(int subclientId, int selected) {
    return "<subclientAssociations isSelected=\"" + std::to_string(selected) +
           "\"><subclient subclientId=\"" + std::to_string(subclientId) +
           "\" subclientName=\"x\"/></subclientAssociations>";
}

}  // namespace

// Subclients 101 to 103 belong to policy 3 and 104 to policy 1, while policy 4 has none; the
// listings for policy 3 give 101, 102 and 103 in that order.
class SnapOpAssociations : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addPolicy(3, "Snaps", 0x800, 31);
        addPolicy(4, "Empty", 0, 41);
        addSubclient(101, 1, "alpha", 33, 1, 1, "default", 3);
        addSubclient(102, 1, "alpha", 33, 1, 2, "logs", 3);
        addSubclient(103, 2, "beta", 22, 2, 3, "db", 3);
        addSubclient(104, 2, "beta", 22, 2, 3, "elsewhere", 1);
    }
};

TEST_F(SnapOpAssociations, TheSubsetListMarksTheChosenSubclients) {
    // Subclient 101 is associated with isSelected 0, and the listing shows it just like a
    // subclient that was never named.
    auto stored = call<ArchGroupToAppInsertForBackupCopy>(
        backupCopyProps(3, association(102, 1) + association(101, 0)).c_str());
    ASSERT_EQ(stored.rc, 100) << stored.error;
    ASSERT_EQ(stored.rows.size(), 1u);
    EXPECT_EQ(stored.rows[0].retVal, 0);
    EXPECT_EQ(marks<ArchGroupAppSubsetForBackupCopy>(3), "101:0 102:1 103:0 ");
    // The deferred catalog listing stays unmarked after the backup copy message, so the two
    // features keep separate selections.
    EXPECT_EQ(marks<ArchGroupAppSubsetForDeferredCatalog>(3), "101:0 102:0 103:0 ");

    // In the listing order, row 1 is subclient 102, the one on backup set 2.
    auto row = call<ArchGroupAppSubsetForBackupCopy>(3, "").rows.at(1);
    EXPECT_EQ(row.clientId, 1);
    EXPECT_STREQ(row.clientName, "alpha");
    EXPECT_STREQ(row.netHostName, "alpha.example");
    EXPECT_EQ(row.appTypeId, 33);
    EXPECT_STREQ(row.appTypename, "Agent 33");
    EXPECT_STREQ(row.instanceName, "Instance 1");
    EXPECT_EQ(row.backupsetId, 2);
    EXPECT_STREQ(row.backuupSetName, "Set 2");
    EXPECT_STREQ(row.subclientName, "logs");

    // A new message replaces the association as a whole; empty lists leave nothing chosen.
    ASSERT_EQ(call<ArchGroupToAppInsertForBackupCopy>(backupCopyProps(3, association(103, 1)).c_str())
                  .rows.at(0)
                  .retVal,
              0);
    // Storing 103 alone clears the earlier mark on 102, so each message replaces the selection
    // rather than adding to it.
    EXPECT_EQ(marks<ArchGroupAppSubsetForBackupCopy>(3), "101:0 102:0 103:1 ");
    ASSERT_EQ(call<ArchGroupToAppInsertForBackupCopy>(backupCopyProps(3, "").c_str()).rows.at(0).retVal, 0);
    EXPECT_EQ(marks<ArchGroupAppSubsetForBackupCopy>(3), "101:0 102:0 103:0 ");
}

// Each case replaces the previous one: type 7 naming subclient 102 selects only that subclient,
// type 6 selects the subclients of backup set 1, type 3 selects a client's subclients, and type 2
// selects all of policy 3. In the fourth case, the element without an entityType still adds client
// 2's subclient.
TEST_F(SnapOpAssociations, EntitiesChooseEverySubclientBeneathThem) {
    struct Case {
        const char* entity;
        const char* chosen;
    } cases[] = {
        {"<associatedEntities entityType=\"7\" clientId=\"1\" subclientId=\"102\"/>", "101:0 102:1 103:0 "},
        {"<associatedEntities entityType=\"6\" clientId=\"1\" appTypeId=\"33\" instanceId=\"1\" "
         "backupsetId=\"1\"/>",
         "101:1 102:0 103:0 "},
        {"<associatedEntities entityType=\"3\" clientId=\"2\"/>", "101:0 102:0 103:1 "},
        {"<associatedEntities entityType=\"3\" clientId=\"1\"/><associatedEntities clientId=\"2\"/>",
         "101:1 102:1 103:1 "},
        {"<associatedEntities entityType=\"2\"/>", "101:1 102:1 103:1 "},
    };
    for (const Case& c : cases) {
        const std::string props = std::string("<DeferredCatalogProps storagePolicyId=\"3\">") + c.entity +
                                  "</DeferredCatalogProps>";
        auto stored = call<ArchGroupToAppInsertForDeferredCatalog>(props.c_str());
        ASSERT_EQ(stored.rows.size(), 1u) << c.entity << ": " << stored.error;
        EXPECT_EQ(stored.rows[0].retVal, 0) << c.entity;
        EXPECT_EQ(marks<ArchGroupAppSubsetForDeferredCatalog>(3), c.chosen) << c.entity;
    }
    // The entity messages only ever went to the deferred catalog, so the backup copy selection
    // stays empty.
    EXPECT_EQ(marks<ArchGroupAppSubsetForBackupCopy>(3), "101:0 102:0 103:0 ");
}

TEST_F(SnapOpAssociations, RefusalsStoreNothingAndUnreadableTextsFailTheCall) {
    // This baseline, with only 101 selected, must survive every case below.
    ASSERT_EQ(call<ArchGroupToAppInsertForBackupCopy>(backupCopyProps(3, association(101, 1)).c_str())
                  .rows.at(0)
                  .retVal,
              0);
    struct Case {
        const char* what;
        std::string text;
        int retVal;  // -1: the call itself fails
    } cases[] = {
        {"no such policy", backupCopyProps(99, association(101, 1)), 1},
        {"a subclient of another policy", backupCopyProps(3, association(102, 1) + association(104, 1)), 2},
        {"an entity naming a subclient of another policy",
         backupCopyProps(3, "<associatedEntities subclientId=\"104\"/>"), 2},
        {"not XML", "<SnapshotToTapeProps storagePolicyId=\"3\"", -1},
        {"the other feature's message", "<DeferredCatalogProps storagePolicyId=\"3\"/>", -1},
        {"an id that is not a number", "<SnapshotToTapeProps storagePolicyId=\"three\"/>", -1},
    };
    for (const Case& c : cases) {
        auto answer = call<ArchGroupToAppInsertForBackupCopy>(c.text.c_str());
        if (c.retVal < 0) {
            EXPECT_NE(answer.rc, 0) << c.what;
            EXPECT_NE(answer.rc, 100) << c.what;
            EXPECT_NE(answer.error.find("SnapshotToTapeProps"), std::string::npos)
                << c.what << ": " << answer.error;
        } else {
            ASSERT_EQ(answer.rows.size(), 1u) << c.what << ": " << answer.error;
            EXPECT_EQ(answer.rows[0].retVal, c.retVal) << c.what;
        }
        // The selection is unchanged after a refusal code or a failed call, so neither stores any
        // part of its message.
        EXPECT_EQ(marks<ArchGroupAppSubsetForBackupCopy>(3), "101:1 102:0 103:0 ") << c.what;
    }
}

TEST_F(SnapOpAssociations, APolicyWithoutSubclientsListsNothing) {
    // The procedure object is used directly; for a policy without subclients, the first getNextRow
    // already returns 100 and fetches no row.
    ArchGroupAppSubsetForBackupCopy list(nullptr);
    list.setValues(4, "");
    int fetched = 0;
    EXPECT_EQ(getNextRow(&list, &fetched, -1, 0), 100);
    EXPECT_EQ(fetched, 0);
}
