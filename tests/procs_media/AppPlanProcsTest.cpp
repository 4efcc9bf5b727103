// The application-model procedures: the on-demand backup set of a SILO copy, the entity-extraction
// associations of a policy, the plan that uses a policy, and the administrator check.
#include <gtest/gtest.h>

#include "Db/Proc/AppCreateOnDemandBackupSet.h"
#include "Db/Proc/AppGetEntityClientAssoc.h"
#include "Db/Proc/AppPlanGetEntityPlanName.h"
#include "Db/Proc/AppSetEntityClientAssoc.h"
#include "Db/Proc/sec_isUserAdminCheck.h"
#include "MediaWorld.h"

using namespace world;

namespace {

// The request puts its attribute values in single quotes, which the procedure tests below must
// carry through both input modes.
TEST(ProcInputTexts, OnDemandBackupSetRequestIsOneLine) {
    EXPECT_EQ(onDemandBackupSetRequest(5, 12),
              "<TWGui_CreateOnDemandBackupSetReq dataArchGrpId='5' siloCopyId='12'/>");
}

// A database whose backup sets end at id 6, so the next one is 7.
class OnDemandBackupSets : public DbTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The global input-mode flag is saved when the fixture is built and restored in TearDown, so
    // one test's parameter never carries over into the next test.
    bool m_saved = DBtable::b_newDBBase;
    void SetUp() override {
        // The flag is set before any procedure runs, so every call in the test uses the mode under
        // test.
        DBtable::b_newDBBase = GetParam();
        // Policy 5 has a primary copy 11 and a SILO copy 12. Policy 6 has no copies, which the
        // refusal for policy 6 with copy 12 relies on.
        execSql(R"sql(
INSERT INTO APP_Zonera (id, clientId, aliasName) VALUES (2, 1, 'Keelhall01');
INSERT INTO APP_Client (id, name) VALUES (1, 'keelhall');
INSERT INTO APP_BackupSetName (id, name) VALUES (6, 'defaultBackupSet');
INSERT INTO archGroup (id, name, defaultCopy) VALUES (5, 'Silo policy', 11), (6, 'Other', 0);
INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (11, 5, 1, 'Primary'), (12, 5, 2, 'Silo');
)sql");
    }
    void TearDown() override { DBtable::b_newDBBase = m_saved; }

    // Runs the creation outside any transaction and returns its output by value. Refusals are
    // expected to come back in the output fields with rc 0, so a non-zero rc fails here and prints
    // the procedure's error text.
    AppCreateOnDemandBackupSet_t create(const std::string& request) {
        AppCreateOnDemandBackupSet b(nullptr);
        b.setValues(request.c_str());
        EXPECT_EQ(getOneRow(&b, false, -1, 0), 0) << b.getErrorStr(-1);
        return *b.getDataPtr();
    }
};

// The request carries single quotes; it reaches the procedure whole in either input mode.
TEST_P(OnDemandBackupSets, CreatedOnceThenRefused) {
    AppCreateOnDemandBackupSet_t r = create(onDemandBackupSetRequest(5, 12));
    // The new backup set id is the next one after the highest existing id: 6 + 1 = 7.
    EXPECT_EQ(r.o_backupSetId, 7) << r.o_errorString;
    EXPECT_GT(r.o_subclientId, 0);
    // The created default subclient sits on client 1, instance 1, backup set 7 and policy 5.
    EXPECT_EQ(
        queryText("SELECT clientId || '/' || instance || '/' || backupSet || '/' || dataArchGrpID || '/' || "
                  "subclientName FROM APP_Application WHERE id = " +
                  std::to_string(r.o_subclientId)),
        "1/1/7/5/default");
    // The name is built from the copy's name and id: SILO_ + Silo + _ + 12 gives SILO_Silo_12.
    EXPECT_EQ(queryText("SELECT name || '/' || status FROM APP_BackupSetName WHERE id = 7"),
              "SILO_Silo_12/64");
    EXPECT_EQ(
        queryText(
            "SELECT attrVal FROM APP_BackupSetProp WHERE componentNameId = 7 AND attrName = 'SILO Copy ID'"),
        "12");

    // A second request for the same copy is refused with -100 instead of creating a second backup
    // set.
    r = create(onDemandBackupSetRequest(5, 12));
    EXPECT_EQ(r.o_backupSetId, -100);
    EXPECT_STREQ(r.o_errorString, "Copy [12] has the on-demand backup set [SILO_Silo_12] already.");
    // Each of these leaves o_backupSetId at 0 with a non-empty message. For the cut-off XML, the
    // test only checks that some message is present.
    struct Refusal {
        std::string request;
        const char* error;
    } refusals[] = {
        {onDemandBackupSetRequest(6, 12), "Storage policy [6] has no copy [12]."},
        {"<TWGui_CreateOnDemandBackupSetReq dataArchGrpId='5'/>",
         "The request names no storage policy and SILO copy."},
        {"<TWGui_CreateOnDemandBackupSetReq", nullptr},
    };
    for (const Refusal& f : refusals) {
        r = create(f.request);
        EXPECT_EQ(r.o_backupSetId, 0) << f.request;
        if (f.error) {
            EXPECT_STREQ(r.o_errorString, f.error);
        }
        EXPECT_STRNE(r.o_errorString, "");
    }
    // Only backup set 6 and the set made by the first call exist, so none of the refused calls
    // wrote a row.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_BackupSetName"), 2);
}

// Because the procedure is built on the caller's transaction, its writes show as id 7 before the
// rollback. After the rollback both the backup set and its property are gone.
TEST_P(OnDemandBackupSets, RolledBackWithTheRequestsTransaction) {
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    AppCreateOnDemandBackupSet b(&tran);
    b.setValues(onDemandBackupSetRequest(5, 12).c_str());
    ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
    EXPECT_EQ(b.getDataPtr()->o_backupSetId, 7);
    tran.rollbackTran();
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_BackupSetName"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_BackupSetProp"), 0);
}

INSTANTIATE_TEST_SUITE_P(Silo, OnDemandBackupSets, ::testing::Values(false, true), inputModeName);

class EntityExtraction : public MediaWorldTest {
  protected:
    void SetUp() override {
        MediaWorldTest::SetUp();
        execSql(
            "INSERT INTO CIExtractionEntityName (entityId, localeId, name) VALUES (4, 0, 'Email'), (4, 1, "
            "'Courriel'), (9, 0, 'Credit card')");
    }
    // Stores the associations of a policy. apps is a ';'-separated list of number rows and ids is
    // a comma list of entity ids. Returns getOneRow's code.
    int set(int user, int policy, const std::string& apps, const std::string& ids, int client) {
        AppSetEntityClientAssoc b(nullptr);
        b.setValues(user, policy, apps.c_str(), ids.c_str(), client);
        return getOneRow(&b, false, -1, 0);
    }
    // Reads the associations back as XML. When the code isn't 0 it returns that code as text, so
    // "100" means no row; a null text is returned as "(null)".
    std::string get(int policy, int locale, int user) {
        AppGetEntityClientAssoc b(nullptr);
        b.setValues(policy, locale, user);
        int rc = getOneRow(&b, false, -1, 0);
        if (rc != 0) return std::to_string(rc);
        return b.getDataPtr()->o_XMLStr ? b.getDataPtr()->o_XMLStr : "(null)";
    }
};

// Two rows of six numbers each. The last five numbers of each row come back as clientId,
// appTypeId, instanceId, backupSetId and subclientId.
const std::string kTwoApps = "2,10,1,33,41,51;2,11,5,22,40,52";

TEST_F(EntityExtraction, StoredAssociationsReadBackAsTheUserSeesThem) {
    ASSERT_EQ(set(kAdmin, kDaily, kTwoApps, "4, 9", kMa1), 0);
    auto app = [](int client, int type, int instance, int backupSet, int subclient) {
        return "<applications storagePolicyId=\"1\" clientId=\"" + std::to_string(client) +
               "\" appTypeId=\"" + std::to_string(type) + "\" instanceId=\"" + std::to_string(instance) +
               "\" backupSetId=\"" + std::to_string(backupSet) + "\" subclientId=\"" +
               std::to_string(subclient) + "\"/>";
    };
    // In locale 1, entity 4 takes its locale-1 name. Entity 9, which is named only in locale 0,
    // keeps that name.
    EXPECT_EQ(get(kDaily, 1, kAdmin),
              "<EntityExtractionAssoc storagePolicyId=\"1\" contentAnalyzerClientId=\"20\">" +
                  app(10, 33, 1, 41, 51) + app(11, 22, 5, 40, 52) +
                  "<entities id=\"4\" name=\"Courriel\"/><entities id=\"9\" name=\"Credit "
                  "card\"/></EntityExtractionAssoc>");
    // After this right is added, the operator's read keeps only the client-11 application, and in
    // locale 0 entity 4 reads Email.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 3, 11, 4)");
    EXPECT_EQ(get(kDaily, 0, kOperator),
              "<EntityExtractionAssoc storagePolicyId=\"1\" contentAnalyzerClientId=\"20\">" +
                  app(11, 22, 5, 40, 52) +
                  "<entities id=\"4\" name=\"Email\"/><entities id=\"9\" name=\"Credit "
                  "card\"/></EntityExtractionAssoc>");
    // The second form clears them; a policy without associations has no row.
    ASSERT_EQ(set(kAdmin, kDaily, "", "", 0), 0);
    // Both the emptied policy and a policy that was never set answer 100, meaning no row.
    EXPECT_EQ(get(kDaily, 0, kAdmin), "100");
    EXPECT_EQ(get(kWeekly, 0, kAdmin), "100");
}

// The application rows are rows of numbers: any other text, SQL included, is refused and changes nothing.
TEST_F(EntityExtraction, RowsOfAnyOtherShapeAreRefused) {
    // A valid store is made first, so the counts at the end can show that none of the refused
    // calls changed it.
    ASSERT_EQ(set(kAdmin, kDaily, kTwoApps, "4", kMa1), 0);
    const std::string refused[][2] = {
        {"2,10,1,33,41,51; DELETE FROM archGroup", "4"},
        {"2,10,1,33,41", "4"},
        {" SELECT 2, 10, 1, 33, 41, 51 UNION ALL  SELECT 2, 11, 5, 22, 40, 52", "4"},
        {kTwoApps, "4; DROP TABLE archGroup"},
        {kTwoApps, "4,, 9"},
    };
    for (const auto& r : refused) {
        int rc = set(kAdmin, kDaily, r[0], r[1], kMa1);
        // A refusal is an error code, neither success nor the no-row code 100.
        EXPECT_TRUE(rc != 0 && rc != 100) << r[0] << " / " << r[1];
    }
    // An unknown policy is refused too, even with valid rows.
    EXPECT_NE(set(kAdmin, 4242, kTwoApps, "4", kMa1), 0);
    // The three policies and Daily's two stored applications are the same as before the refused
    // calls.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroup"), 3);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archEntityExtractionApp WHERE archGroupId = 1"), 2);
}

TEST_F(MediaWorldTest, PlanNameOfAPolicyByEntityTypeName) {
    // A 510-character name checks that planName returns the whole name.
    const std::string longName(510, 'p');
    execSql("INSERT INTO APP_Plan (id, name) VALUES (1, 'Gold'), (2, '" + longName +
            "');INSERT INTO APP_PlanEntity (planId, entityTypeName, entityId) VALUES (1, 'Log storage "
            "policy', 3), (2, 'Storage policy', 1), (1, 'Client', 2)");
    auto plan = [](int policy) {
        AppPlanGetEntityPlanName b(nullptr);
        // The type list has spaces around its comma. Logs matches its 'Log storage policy' row and
        // Daily its 'Storage policy' row. The 'Client' row is not in the list, so it matches
        // nothing.
        b.setValues("Storage policy , Log storage policy", policy);
        int rc = getOneRow(&b, false, -1, 0);
        return rc == 0 ? std::string(b.getDataPtr()->planName) : std::to_string(rc);
    };
    EXPECT_EQ(plan(kLogs), "Gold");
    EXPECT_EQ(plan(kDaily), longName);
    // Weekly has no plan row and answers 100.
    EXPECT_EQ(plan(kWeekly), "100");
}

TEST_F(MediaWorldTest, AdministratorCheckIsTrueOnlyForAnAdministrator) {
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 0, 0, 1)");
    // Only kAdmin answers 1. Despite the right inserted above, the other users, the unknown id
    // 4242 and id 0 all answer 0.
    for (auto [user, answer] : {std::pair{kAdmin, 1}, std::pair{kOperator, 0}, std::pair{kVisitor, 0},
                                std::pair{4242, 0}, std::pair{0, 0}}) {
        Sec_isUserAdminCheck b(nullptr);
        b.setValues(user);
        // Every user, known or not, gets a row with rc 0; the answer itself is in isUserAdmin.
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
        EXPECT_EQ(b.getDataPtr()->isUserAdmin, answer) << user;
    }
}

}  // namespace
