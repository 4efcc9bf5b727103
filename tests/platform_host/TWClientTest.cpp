/*
 * Tests TWClient's isNASClient and isNonNDMPClient against a test database where SetUp gives
 * client 3 an APP_Client row. Each query returns 0 on success and writes its answer through the
 * bool reference. A client with no clientKind row answers false to both. An id without an
 * APP_Client row returns nonzero and leaves the bool as it was.
 */
#include <gtest/gtest.h>

#include "TestDb.h"
#include "host/clients/TWClient.h"

namespace {

class TWClientTest : public DbTest {
  protected:
    void SetUp() override { execSql("INSERT INTO APP_Client (id, name) VALUES (3, 'c3')"); }
};

TEST_F(TWClientTest, AnswersTheClientsKind) {
    struct KindCase {
        int isNas;
        int isNonNdmp;
    };
    for (const KindCase c : {KindCase{1, 0}, KindCase{0, 1}, KindCase{1, 1}, KindCase{0, 0}}) {
        execSql("INSERT OR REPLACE INTO clientKind (clientId, isNas, isNonNdmp) VALUES (3, " +
                std::to_string(c.isNas) + ", " + std::to_string(c.isNonNdmp) + ")");
        // Each bool starts as the opposite of the expected answer, so a call that never writes it
        // fails the check.
        bool isNas = !c.isNas;
        bool isNonNdmp = !c.isNonNdmp;
        EXPECT_EQ(TWClient(3, nullptr).isNASClient(isNas), 0);
        EXPECT_EQ(TWClient(3, nullptr).isNonNDMPClient(isNonNdmp), 0);
        EXPECT_EQ(isNas, c.isNas != 0);
        EXPECT_EQ(isNonNdmp, c.isNonNdmp != 0);
    }
}

TEST_F(TWClientTest, ClientWithoutKindRowTakesOrdinaryBackups) {
    bool isNas = true;
    bool isNonNdmp = true;
    EXPECT_EQ(TWClient(3, nullptr).isNASClient(isNas), 0);
    EXPECT_EQ(TWClient(3, nullptr).isNonNDMPClient(isNonNdmp), 0);
    EXPECT_FALSE(isNas);
    EXPECT_FALSE(isNonNdmp);
}

// The client is its APP_Client row; a kind row alone does not make one.
TEST_F(TWClientTest, UnknownClientFailsAndLeavesTheAnswer) {
    // Client 8 has a kind row but no client row; client 9 has neither.
    execSql("INSERT INTO clientKind (clientId, isNas, isNonNdmp) VALUES (8, 0, 0)");
    for (int clientId : {8, 9}) {
        bool isNas = true;
        bool isNonNdmp = true;
        EXPECT_NE(TWClient(clientId, nullptr).isNASClient(isNas), 0) << "client " << clientId;
        EXPECT_NE(TWClient(clientId, nullptr).isNonNDMPClient(isNonNdmp), 0) << "client " << clientId;
        EXPECT_TRUE(isNas);
        EXPECT_TRUE(isNonNdmp);
    }
}

}  // namespace
