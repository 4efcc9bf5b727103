// The subclients behind storage policies and copies: a copy's own selection as the console shows it to a
// user, the selection codes per agent type, the subclients a move takes off a policy, and withdrawing
// content-indexing picks.
#include "Db/Proc/ArchGetAssociatedSubclientsWithSP.h"
#include "Db/Proc/ArchUnPickJobsForSubClients.h"
#include "Db/Proc/archCopyAppSubsetForGUI.h"
#include "Db/Proc/archCopyGetSubclientByAppType.h"
#include "ProcCall.h"

class CopyApplications : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite");
        addCopy(13, 1, "Picky");
        addPolicy(2, "Other", 0, 21);
        addSubclient(101, 1, "alpha", 33, 1, 1, "default", 1);
        addSubclient(102, 1, "alpha", 33, 1, 2, "logs", 1);
        addSubclient(103, 2, "beta", 33, 2, 3, "db", 1);
        addSubclient(104, 2, "beta", 22, 2, 3, "files", 1);
        addSubclient(105, 3, "gamma", 22, 4, 5, "archive logs", 2, 1);  // only its logs on policy 1
        addSubclient(106, 3, "gamma", 33, 4, 6, "elsewhere", 2);
        execSql(
            "INSERT INTO ArchCopyToApp (copyId, clientId, appTypeId, instanceId, backupSetId, subClientId, "
            "assocType) VALUES (12, 1, 0, 0, 0, 0, 0), (12, 2, 22, 2, 3, 104, 2)");
        makeAdministrator(1);
        grantRight(2, 3, 1);  // user 2 may see client alpha only
    }
};

TEST_F(CopyApplications, SelectionForTheConsoleShowsWhatTheUserMaySee) {
    auto admin = call<ArchCopyAppSubsetForGUI>(12, 1, 0, 0, 1);
    ASSERT_EQ(admin.rc, 100) << admin.error;
    ASSERT_EQ(admin.rows.size(), 2u);
    const auto& client = admin.rows[0];
    EXPECT_EQ(client.clientId, 1);
    EXPECT_STREQ(client.clientName, "alpha");
    EXPECT_EQ(client.appTypeId, 0);
    EXPECT_EQ(client.include, 1);
    EXPECT_EQ(client.exclude, 0);
    EXPECT_EQ(client.entityType, 0);  // the caller derives it: a client
    const auto& excluded = admin.rows[1];
    EXPECT_EQ(excluded.subclientId, 104);
    EXPECT_STREQ(excluded.subclientName, "files");
    EXPECT_STREQ(excluded.appTypename, "Agent 22");
    EXPECT_STREQ(excluded.instanceName, "Instance 2");
    EXPECT_STREQ(excluded.backuupSetName, "Set 3");
    EXPECT_EQ(excluded.include, 0);
    EXPECT_EQ(excluded.exclude, 1);

    auto limited = call<ArchCopyAppSubsetForGUI>(12, 1, 0, 0, 2);
    ASSERT_EQ(limited.rows.size(), 1u);
    EXPECT_EQ(limited.rows[0].clientId, 1);
    EXPECT_TRUE(call<ArchCopyAppSubsetForGUI>(12, 1, 0, 0, 3).rows.empty());  // no rights at all
    EXPECT_TRUE(call<ArchCopyAppSubsetForGUI>(12, 2, 0, 0, 1).rows.empty());  // not a copy of policy 2
}

TEST_F(CopyApplications, SelectionCodesByTheLevelThatTakesTheSubclient) {
    struct Case {
        const char* row;  // clientId, appTypeId, instanceId, backupSetId, subClientId; empty: no selection
        const char* codes;
    } cases[] = {
        {"", "101:6 102:6 103:6 "},
        {"1, 0, 0, 0, 0", "101:5 102:5 103:0 "},
        {"1, 33, 0, 0, 0", "101:4 102:4 103:0 "},
        {"1, 33, 1, 0, 0", "101:3 102:3 103:0 "},
        {"1, 33, 1, 2, 0", "101:0 102:2 103:0 "},
        {"1, 33, 1, 1, 101", "101:1 102:0 103:0 "},
        {"1, 22, 0, 0, 0", "101:0 102:0 103:0 "},
        {"2, 33, 2, 3, 103", "101:0 102:0 103:1 "},
    };
    for (const Case& c : cases) {
        execSql("DELETE FROM ArchCopyToApp WHERE copyId = 13");
        if (*c.row)
            execSql(std::string(
                        "INSERT INTO ArchCopyToApp (copyId, clientId, appTypeId, instanceId, backupSetId, "
                        "subClientId) VALUES (13, ") +
                    c.row + ")");
        auto answer = call<ArchCopyGetSubclientByAppType>(13, 1, 33);
        ASSERT_EQ(answer.rc, 100) << answer.error;
        std::string codes;
        for (const auto& r : answer.rows)
            codes += std::to_string(r.o_subclientId) + ":" + std::to_string(r.o_isSelected) + " ";
        EXPECT_EQ(codes, c.codes) << c.row;
    }
    // Agent type 22: a data subclient, and one that keeps only its logs on the policy (an agent type whose
    // logs can go to a policy of their own).
    auto byType = call<ArchCopyGetSubclientByAppType>(13, 1, 22);
    ASSERT_EQ(byType.rows.size(), 2u) << byType.error;
    EXPECT_EQ(byType.rows[0].o_subclientId, 104);
    EXPECT_STREQ(byType.rows[0].o_clientName, "beta");
    EXPECT_STREQ(byType.rows[0].o_netHostName, "beta.example");
    EXPECT_STREQ(byType.rows[0].o_appTypename, "Agent 22");
    EXPECT_STREQ(byType.rows[0].o_backupSetName, "Set 3");
    EXPECT_EQ(byType.rows[1].o_subclientId, 105);
}

class MovedSubclients : public InputModes {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addPolicy(2, "Other", 0, 21);
        addSubclient(101, 1, "alpha", 33, 1, 1, "default", 1);
        addSubclient(102, 1, "alpha", 33, 1, 2, "O'Brien's files", 1);
        addSubclient(103, 2, "beta", 33, 2, 3, "db", 2, 1);
    }
    static std::string moved(const std::string& xml) {
        auto answer = call<ArchGetAssociatedSubclientsWithSP>(xml.c_str());
        if (answer.rc != 100) return "error " + answer.error;
        std::string out;
        for (const auto& r : answer.rows)
            out += std::to_string(r.subclientId) + ":" + (r.subclientName ? r.subclientName : "(null)") + " ";
        return out;
    }
};

TEST_P(MovedSubclients, TheNamedSubclientsOrAllOfThePolicy) {
    const std::string open = "<SubclientAssociation archGrpId=\"1\">", close = "</SubclientAssociation>";
    auto info = [](int id, const char* type) {
        return "<SubClientInfo  subclientId = \"" + std::to_string(id) + "\"  policyType=\"" + type +
               "\"  />";
    };
    EXPECT_EQ(moved(open + info(102, "") + info(103, "(LOG)") + close), "102:O'Brien's files 103:db ");
    // Policy 1 keeps only the logs of 103: named without a type, it is among the moved all the same.
    EXPECT_EQ(moved(open + info(103, "") + close), "103:db ");
    EXPECT_EQ(moved(open + info(103, "(DATA)") + close), "");
    EXPECT_EQ(moved(open + close), "101:default 102:O'Brien's files 103:db ");
    auto row =
        call<ArchGetAssociatedSubclientsWithSP>((open + info(103, "(LOG)") + close).c_str()).rows.at(0);
    EXPECT_EQ(row.clientId, 2);
    EXPECT_STREQ(row.clientName, "beta");
    EXPECT_EQ(row.ApptypeId, 33);
    EXPECT_STREQ(row.AppTypeName, "Agent 33");
    EXPECT_EQ(row.instanceId, 2);
    EXPECT_STREQ(row.instanceName, "Instance 2");
    EXPECT_EQ(row.backupsetId, 3);
    EXPECT_STREQ(row.backupsetName, "Set 3");

    // A text that does not name a policy fails the call before any row: a move never sees part of its list.
    for (const std::string& bad :
         {open + info(102, ""), std::string("<SubclientAssociation/>"), std::string("")})
        EXPECT_EQ(moved(bad).rfind("error ArchGetAssociatedSubclientsWithSP", 0), 0u) << bad;
}

INSTANTIATE_BOTH_INPUT_MODES(MovedSubclients);

TEST_F(CopyApplications, UnpickingWithdrawsThePolicysContentIndexingPicks) {
    execSql(
        "INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, contentIndexFlag) VALUES "
        "(1, 2, 1, 16), (2, 2, 1, 32), (3, 2, 2, 16)");
    auto answer = call<ArchUnPickJobsForSubClients>(1);
    ASSERT_EQ(answer.rc, 100) << answer.error;
    EXPECT_EQ(answer.rows.at(0).o_errorCode, 0);
    EXPECT_EQ(queryText("SELECT group_concat(jobId || ':' || contentIndexFlag, ' ') FROM "
                        "(SELECT * FROM archJobContentIndex ORDER BY jobId)"),
              "1:0 2:32 3:16");
    EXPECT_EQ(call<ArchUnPickJobsForSubClients>(99).rows.at(0).o_errorCode, 1);
}
