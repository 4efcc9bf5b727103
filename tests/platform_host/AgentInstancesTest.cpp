/*
 * Checks two instance readers, the distributed cluster type and the cloud app type, against the
 * test database with one parameterised suite. Each InstanceKind names the table and column that
 * putType writes into and the function that reads the value back, so the same two tests run once
 * per kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestDb.h"
#include "host/clients/AgentInstances.h"

namespace {

struct InstanceKind {
    const char* table;
    const char* column;
    int (*read)(int instanceId, int& type);
    friend void PrintTo(const InstanceKind& k, std::ostream* os) { *os << k.table; }
};

// Both readers build the instance with a null second argument and pass on the read's return code;
// the tests expect 0 when a row exists.
int clusterType(int instanceId, int& type) {
    return DistributedClusterInstance(instanceId, nullptr).getClusterType(type);
}

int cloudAppType(int instanceId, int& type) {
    return CloudAppsInstance(instanceId, nullptr).getInstanceType(type);
}

class AgentInstancesTest : public DbTest, public testing::WithParamInterface<InstanceKind> {
  protected:
    // Inserts into the table of whichever kind the current run uses, so each test's rows only ever
    // reach one table.
    static void putType(int instanceId, int type) {
        const InstanceKind& k = GetParam();
        execSql(std::string("INSERT INTO ") + k.table + " (instanceId, " + k.column + ") VALUES (" +
                std::to_string(instanceId) + ", " + std::to_string(type) + ")");
    }
};

TEST_P(AgentInstancesTest, ReadsTheInstancesType) {
    putType(4, 15);
    putType(5, 33);
    int type = 0;
    EXPECT_EQ(GetParam().read(4, type), 0);
    EXPECT_EQ(type, 15);
    EXPECT_EQ(GetParam().read(5, type), 0);
    EXPECT_EQ(type, 33);
}

TEST_P(AgentInstancesTest, UnknownInstanceFailsAndLeavesTheType) {
    putType(4, 15);
    // Instance 6 has no row. The type starts at -7 so that any write, even of 0, would show.
    int type = -7;
    EXPECT_NE(GetParam().read(6, type), 0);
    EXPECT_EQ(type, -7);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AgentInstancesTest,
                         testing::Values(InstanceKind{"distributedClusterInstance", "clusterType",
                                                      clusterType},
                                         InstanceKind{"cloudAppsInstance", "instanceType", cloudAppType}));

}  // namespace
