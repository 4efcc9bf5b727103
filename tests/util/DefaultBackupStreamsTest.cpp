#include <gtest/gtest.h>

#include <string>

#include "core/util/DefaultBackupStreams.h"
#include "host/AgentInstances.h"
#include "host/ClientProperties.h"
#include "host/TWClient.h"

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

INSTANTIATE_TEST_SUITE_P(Types, DefaultBackupStreamsByTypeTest,
                         testing::Values(TypeCase{12, 5, 0, 2}, TypeCase{106, 5, 0, 5}, TypeCase{7, 5, 0, -1},
                                         TypeCase{38, 5, 0, 4}, TypeCase{38, 0, 0, 4}, TypeCase{1, 0, 0, 4},
                                         TypeCase{33, -3, 0, 4}, TypeCase{64, 5, 0, 4},
                                         TypeCase{64, 5, -1, 4}, TypeCase{134, 5, 0, -1},
                                         TypeCase{0, 0, 0, -1}));

// Clients and instances of the stand-in platform, removed again after each case.
class DefaultBackupStreamsTest : public testing::Test {
  protected:
    static constexpr int32_t kClient = 9101;
    static constexpr int32_t kInstance = 9201;

    void TearDown() override {
        ClientProperties::removeVersionInfo(kClient);
        TWClient::removeClientKind(kClient);
        DistributedClusterInstance::removeClusterType(kInstance);
        CloudAppsInstance::removeInstanceType(kInstance);
    }

    static int32_t streamsFor(const std::string& version, bool isNas, bool isNonNdmp, int32_t appType = 1) {
        ClientProperties::setVersionInfo(kClient, version);
        TWClient::setClientKind(kClient, isNas, isNonNdmp);
        return getDefaultNumberofBackupStreams(appType, kClient, 0, nullptr);
    }
};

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

TEST_F(DefaultBackupStreamsTest, UnknownClientIsJudgedByItsKindAlone) {
    EXPECT_EQ(getDefaultNumberofBackupStreams(1, kClient, 0, nullptr), 4);
    TWClient::setClientKind(kClient, true, false);
    EXPECT_EQ(getDefaultNumberofBackupStreams(1, kClient, 0, nullptr), 0);
}

TEST_F(DefaultBackupStreamsTest, AsksTheInstanceType) {
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 0);
    DistributedClusterInstance::setClusterType(kInstance, 1);
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 4);
    DistributedClusterInstance::setClusterType(kInstance, 15);
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 4);
    DistributedClusterInstance::setClusterType(kInstance, 2);
    EXPECT_EQ(getDefaultNumberofBackupStreams(64, kClient, kInstance, nullptr), 0);

    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), -1);
    CloudAppsInstance::setInstanceType(kInstance, 33);
    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), 0);
    CloudAppsInstance::setInstanceType(kInstance, 34);
    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), 0);
    CloudAppsInstance::setInstanceType(kInstance, 35);
    EXPECT_EQ(getDefaultNumberofBackupStreams(134, kClient, kInstance, nullptr), -1);
}

}  // namespace
