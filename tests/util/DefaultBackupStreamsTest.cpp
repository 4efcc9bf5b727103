/*
 * Checks getDefaultNumberofBackupStreams, which picks a default stream count from the application
 * type and, for some types, from the client's version and kind or the instance's type as stored in
 * the database. The parameterised cases use ids with no rows, so they show the type-only answer.
 * DefaultBackupStreamsTest writes rows for one client and one instance into a fresh database and
 * changes them step by step.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestDb.h"
#include "core/util/DefaultBackupStreams.h"

namespace {

struct TypeCase {
    int32_t appType;
    int32_t clientId;
    int32_t instanceId;
    int32_t expected;
    friend void PrintTo(const TypeCase& c, std::ostream* os) {
        *os << "type " << c.appType << " client " << c.clientId << " instance " << c.instanceId;
    }
};

class DefaultBackupStreamsByTypeTest : public testing::TestWithParam<TypeCase> {};

TEST_P(DefaultBackupStreamsByTypeTest, GivesTheTypeDefault) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(getDefaultNumberofBackupStreams(c.appType, c.clientId, c.instanceId, nullptr), c.expected)
        << "type " << c.appType;
}

// Types 12 and 106 give 2 and 5. Types 38, 1, 33 and 64 give 4 with these ids, including zero or
// negative ones. Types 7, 134 and 0 give -1.
INSTANTIATE_TEST_SUITE_P(Types, DefaultBackupStreamsByTypeTest,
                         testing::Values(TypeCase{12, 5, 0, 2}, TypeCase{106, 5, 0, 5}, TypeCase{7, 5, 0, -1},
                                         TypeCase{38, 5, 0, 4}, TypeCase{38, 0, 0, 4}, TypeCase{1, 0, 0, 4},
                                         TypeCase{33, -3, 0, 4}, TypeCase{64, 5, 0, 4},
                                         TypeCase{64, 5, -1, 4}, TypeCase{134, 5, 0, -1},
                                         TypeCase{0, 0, 0, -1}));

// Clients and instances of the platform, as rows of a fresh database.
class DefaultBackupStreamsTest : public DbTest {
  protected:
    static constexpr int32_t kClient = 9101;
    static constexpr int32_t kInstance = 9201;

    // INSERT OR IGNORE keeps a single client row while INSERT OR REPLACE overwrites the kind, so
    // the helper can run many times in one test.
    static void setClientKind(bool isNas, bool isNonNdmp) {
        execSql("INSERT OR IGNORE INTO APP_Client (id, name) VALUES (" + std::to_string(kClient) +
                ", 'c9101')");
        execSql("INSERT OR REPLACE INTO clientKind (clientId, isNas, isNonNdmp) VALUES (" +
                std::to_string(kClient) + ", " + std::to_string(isNas) + ", " + std::to_string(isNonNdmp) +
                ")");
    }

    static void setInstanceType(const char* table, const char* column, int type) {
        execSql(std::string("INSERT OR REPLACE INTO ") + table + " (instanceId, " + column + ") VALUES (" +
                std::to_string(kInstance) + ", " + std::to_string(type) + ")");
    }

    // Each call replaces the version and kind before asking, so earlier calls in a test do not
    // affect later ones.
    static int32_t streamsFor(const std::string& version, bool isNas, bool isNonNdmp, int32_t appType = 1) {
        execSql("INSERT OR REPLACE INTO clientProperties (clientId, versionInfo) VALUES (" +
                std::to_string(kClient) + ", '" + version + "')");
        setClientKind(isNas, isNonNdmp);
        return getDefaultNumberofBackupStreams(appType, kClient, 0, nullptr);
    }
};

// Versions before 11, and the text "-1", give 4 whatever the kind. At 11 SP16, only a client that
// is neither NAS nor non-NDMP gets 4. 11 SP24 and 12 SP1 give 0. Type 74 follows type 1, while
// type 38 keeps 4.
TEST_F(DefaultBackupStreamsTest, FollowsTheClientVersion) {
    EXPECT_EQ(streamsFor("10.0.0 SP30", false, false), 4);
    EXPECT_EQ(streamsFor("9.0", true, true), 4);
    EXPECT_EQ(streamsFor("11.0.0 SP24", false, false), 0);
    EXPECT_EQ(streamsFor("11.0.0 SP16", false, false), 4);
    EXPECT_EQ(streamsFor("11.0.0 SP16", true, false), 0);
    EXPECT_EQ(streamsFor("11.0.0 SP16", false, true), 0);
    EXPECT_EQ(streamsFor("12 SP1", false, false), 0);
    EXPECT_EQ(streamsFor("-1", false, true), 4);
    EXPECT_EQ(streamsFor("11.0.0 SP24", false, false, 74), 0);
    EXPECT_EQ(streamsFor("11.0.0 SP24", false, false, 38), 4);
}

// With no version row, the kind decides: 4 without a kind row, 0 once the client is NAS.
TEST_F(DefaultBackupStreamsTest, UnknownClientIsJudgedByItsKindAlone) {
    EXPECT_EQ(getDefaultNumberofBackupStreams(1, kClient, 0, nullptr), 4);
    setClientKind(true, false);
    EXPECT_EQ(getDefaultNumberofBackupStreams(1, kClient, 0, nullptr), 0);
}

// Type 64 gives 4 for instance 0 or -1, but with this instance id the cluster type decides: 0
// without a row or for 2, 4 for 1 and 15. For type 134, -1 without a row or for 35, and 0 for 33
// and 34.
TEST_F(DefaultBackupStreamsTest, AsksTheInstanceType) {
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 0);
    setInstanceType("distributedClusterInstance", "clusterType", 1);
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 4);
    setInstanceType("distributedClusterInstance", "clusterType", 15);
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 4);
    setInstanceType("distributedClusterInstance", "clusterType", 2);
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 0);

    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), -1);
    setInstanceType("cloudAppsInstance", "instanceType", 33);
    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), 0);
    setInstanceType("cloudAppsInstance", "instanceType", 34);
    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), 0);
    setInstanceType("cloudAppsInstance", "instanceType", 35);
    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), -1);
}

}  // namespace
