// Per-copy managers: key pairs and master-key rotation, the selective-copy period start, and the
// subclients a copy takes data from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ManagerWorld.h"
#include "managers/AMCopyToApplications.h"
#include "managers/AMSelectiveCopy.h"
#include "managers/ManagerResults.h"
#include "messages/App/ArchGroupCopySubset.h"

namespace {

class CopyProperties : public ManagerWorld {
  protected:
    void SetUp() override {
        policy = makePolicy("Policy");
        copy = makeCopy(policy, "Primary");
    }

    int policy = 0;
    int copy = 0;
};

ArchCopyToApp_t association(int copy, int client, int subclient, int group = 0) {
    ArchCopyToApp_t a;
    a.copyId = copy;
    a.clientId = client;
    a.subclientId = subclient;
    a.clientGroupId = group;
    return a;
}

std::string stored(int copy) {
    return queryText(
        "SELECT group_concat(clientId || '/' || subclientId || '/' || clientGroupId, ' ') FROM (SELECT * "
        "FROM "
        "archCopyToApp WHERE copyId = " +
        std::to_string(copy) + " ORDER BY clientGroupId, clientId, subclientId)");
}

}  // namespace

TEST_F(CopyProperties, KeyPairIsSetOnceForAnEncryptedCopyAndRotatedByVersion) {
    execSql(
        "INSERT INTO ArchEncKeyProvider (keyProviderId, keyProviderName) VALUES (3, 'kms ''east'''), "
        "(4, 'kms west')");
    const std::string c = std::to_string(copy);
    EXPECT_EQ(client.setRsaPairForCopy(copy, "kms 'east'", nullptr),
              amresult::kNothingToDo);  // not encrypted
    execSql("UPDATE archGroupCopy SET encType = 3 WHERE id = " + c);
    std::string result;
    EXPECT_EQ(client.rotateMasterKeyForCopy(copy, "", result, nullptr, nullptr, false),
              amresult::kNothingToDo);
    EXPECT_EQ(client.setRsaPairForCopy(copy, "kms north", nullptr), amresult::kInvalidArgument);
    EXPECT_EQ(queryInt("SELECT count(*) FROM archCopyKeyPair"), 0);

    ASSERT_EQ(client.setRsaPairForCopy(copy, "KMS 'EAST'", nullptr), 0) << client.getErrorText();
    EXPECT_EQ(client.setRsaPairForCopy(copy, "kms 'east'", nullptr), amresult::kNothingToDo);
    const std::string keyState =
        "SELECT keyProviderId || ',' || (SELECT keyVersion FROM archCopyKeyPair) FROM "
        "ArchCopyToKeyProvider WHERE copyId = " +
        c;
    EXPECT_EQ(queryText(keyState), "3,1");
    ASSERT_EQ(client.rotateMasterKeyForCopy(copy, "", result, nullptr, nullptr, false), 0);
    ASSERT_EQ(client.rotateMasterKeyForCopy(copy, "kms west", result, nullptr, nullptr, false), 0);
    EXPECT_EQ(result, "kms west");
    EXPECT_EQ(queryText(keyState), "4,3");
    // A provider that does not exist moves nothing.
    EXPECT_EQ(client.rotateMasterKeyForCopy(copy, "kms south", result, nullptr, nullptr, false),
              amresult::kInvalidArgument);
    EXPECT_EQ(queryText(keyState), "4,3");
    EXPECT_EQ(client.setRsaPairForCopy(404, "kms west", nullptr), amresult::kCopyNotFound);
}

TEST_F(CopyProperties, EncryptionIsTheCopysCipher) {
    ArchGroupCopy_t row;
    EXPECT_FALSE(client.isDataEncEnabledForCopyInfo(row, true));
    row.encType = 3;
    EXPECT_TRUE(client.isDataEncEnabledForCopyInfo(row, false));
}

TEST_F(CopyProperties, SelectivePeriodStartMovesByTheUnitOfTheSelectionType) {
    const std::string c = std::to_string(copy);
    EXPECT_EQ(AMSelectiveCopy(copy, nullptr).lookupSelectiveCopy(), 100);
    EXPECT_EQ(AMSelectiveCopy(copy, nullptr).UpdatePeriodStartTime(1), -1);

    // 2024-01-15 00:00:00 UTC.
    const long long start = 1705276800;
    struct Case {
        int type;
        int periods;
        long long expected;
    } cases[] = {{3, 2, start + 2 * 86400},
                 {2, -1, start - 7 * 86400},
                 {4, 1, 1707955200},    // 2024-02-15
                 {4, -2, 1700006400}};  // 2023-11-15
    for (const Case& k : cases) {
        execSql("DELETE FROM archSelectiveCopy");
        execSql("INSERT INTO archSelectiveCopy (copyId, type, numPeriod, startPeriod) VALUES (" + c + ", " +
                std::to_string(k.type) + ", 1, " + std::to_string(start) + ")");
        AMSelectiveCopy selective(copy, nullptr);
        ASSERT_EQ(selective.UpdatePeriodStartTime(k.periods), 0) << k.type;
        EXPECT_EQ(selective.getStartPeriod(), k.expected) << k.type;
        EXPECT_EQ(queryInt("SELECT startPeriod FROM archSelectiveCopy"), k.expected) << k.type;
    }
    execSql("UPDATE archSelectiveCopy SET type = 8");
    EXPECT_EQ(AMSelectiveCopy(copy, nullptr).UpdatePeriodStartTime(1), -2);
    EXPECT_EQ(queryInt("SELECT startPeriod FROM archSelectiveCopy"), 1700006400);
}

TEST_F(CopyProperties, AssociationsAreAddedOnceAndUnknownOnesRefused) {
    execSql(
        "INSERT INTO APP_Client (id, name) VALUES (4, 'client4'), (5, 'client5');"
        "INSERT INTO APP_Application (id, clientId) VALUES (40, 4), (41, 4)");
    AMCopyToApplications apps(copy);
    ASSERT_EQ(apps.addApplications({association(copy, 4, 40), association(copy, 5, 0)}, nullptr), 0);
    EXPECT_EQ(stored(copy), "4/40/0 5/0/0");
    // Those it has already are not added again; an unknown subclient or another copy's row is refused.
    EXPECT_EQ(apps.addApplications({association(copy, 4, 40), association(copy, 4, 99),
                                    association(copy + 1, 4, 41), association(copy, 4, 41)},
                                   nullptr),
              AMCopyToApplications::kPartlyRefused);
    EXPECT_EQ(stored(copy), "4/40/0 4/41/0 5/0/0");

    std::vector<ArchCopyToApp_t> current;
    ASSERT_EQ(apps.getApplications(current), 0);
    ASSERT_EQ(current.size(), 3u);
    bool changed = true;
    ASSERT_EQ(apps.hasAnythingChanged({current[2], current[0], current[1]}, changed), 0);
    EXPECT_FALSE(changed);
    ASSERT_EQ(apps.hasAnythingChanged({current[0]}, changed), 0);
    EXPECT_TRUE(changed);
}

TEST_F(CopyProperties, AssociationsAreRemovedOrReplaced) {
    execSql(
        "INSERT INTO APP_Client (id, name) VALUES (4, 'client4');"
        "INSERT INTO APP_Application (id, clientId) VALUES (40, 4), (41, 4)");
    AMCopyToApplications apps(copy);
    bool changed = false;
    ASSERT_EQ(apps.modifyAssociations({association(copy, 4, 40), association(copy, 4, 41)},
                                      AMCopyToApplications::kAdd, changed, nullptr),
              0);
    EXPECT_TRUE(changed);
    ASSERT_EQ(
        apps.modifyAssociations({association(copy, 4, 40)}, AMCopyToApplications::kRemove, changed, nullptr),
        0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(stored(copy), "4/41/0");
    ASSERT_EQ(
        apps.modifyAssociations({association(copy, 4, 40)}, AMCopyToApplications::kRemove, changed, nullptr),
        0);
    EXPECT_FALSE(changed);
    ASSERT_EQ(apps.modifyAssociations({association(copy, 0, 0, 7)}, AMCopyToApplications::kReplace, changed,
                                      nullptr),
              0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(stored(copy), "0/0/7");
    EXPECT_EQ(apps.modifyAssociations({}, 3, changed, nullptr), amresult::kInvalidArgument);
    EXPECT_EQ(stored(copy), "0/0/7");
}

TEST_F(CopyProperties, AssociationsFromTheCopySubsetText) {
    execSql(
        "INSERT INTO APP_Client (id, name) VALUES (4, 'client4');"
        "INSERT INTO APP_Application (id, clientId) VALUES (40, 4), (41, 4)");
    auto subsetText = [](long long operation, std::vector<std::pair<int, int>> entities) {
        App::ArchGroupCopySubset subset;
        subset.operation.set(operation);
        for (const auto& [client, subclient] : entities) {
            TwEntities::GenericEntity& e = subset.entities.add();
            e.clientId.set(client);
            e.clientName.set("client" + std::to_string(client));
            if (subclient > 0) {
                e.subclientId.set(subclient);
                e.subclientName.set("sub 'docs'");
            }
        }
        std::string xml;
        EXPECT_EQ(subset.serialize(xml), 0);
        return xml;
    };
    AMCopyToApplications apps(copy);
    std::vector<ArchCopyToAppInsertXML_t> entries;
    bool changed = false;
    ASSERT_EQ(apps.addApplicationsFromXML(subsetText(0, {{4, 40}, {4, 0}}), &changed, entries, nullptr), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(stored(copy), "4/0/0 4/40/0");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_STREQ(entries[0].name1, "client4");
    EXPECT_STREQ(entries[0].name5, "sub 'docs'");
    EXPECT_EQ(entries[0].entityLevel, 5);
    EXPECT_EQ(entries[0].operation, 2);
    EXPECT_EQ(entries[1].name5, nullptr);
    EXPECT_EQ(entries[1].entityLevel, 1);

    ASSERT_EQ(apps.addApplicationsFromXML(subsetText(2, {{4, 40}}), &changed, entries, nullptr), 0);
    EXPECT_EQ(entries[0].operation, 3);
    EXPECT_EQ(stored(copy), "4/0/0");
    // A subclient that does not exist is refused, the rest stored.
    EXPECT_EQ(apps.addApplicationsFromXML(subsetText(0, {{4, 41}, {4, 99}}), nullptr, entries, nullptr),
              AMCopyToApplications::kPartlyRefused);
    EXPECT_EQ(stored(copy), "4/0/0 4/41/0");
    // A replacement naming nothing leaves every subclient.
    ASSERT_EQ(apps.addApplicationsFromXML(subsetText(3, {}), &changed, entries, nullptr), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(stored(copy), "0/0/0");
    EXPECT_EQ(apps.addApplicationsFromXML("<NotASubset/>", &changed, entries, nullptr),
              amresult::kInvalidArgument);
    EXPECT_EQ(stored(copy), "0/0/0");
}
