/*
 * Checks that ClientProperties reads a client's version text from the clientProperties table,
 * returning 0 and writing the text on success.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestDb.h"
#include "host/clients/ClientProperties.h"

namespace {

class ClientPropertiesTest : public DbTest {};

TEST_F(ClientPropertiesTest, ReadsTheClientsVersion) {
    execSql("INSERT INTO clientProperties (clientId, versionInfo) VALUES (3, '11.0.0 SP20'), (4, '10 SP1')");
    std::string version;
    EXPECT_EQ(ClientProperties(3, nullptr).getVersionInfo(version), 0);
    EXPECT_EQ(version, "11.0.0 SP20");
    EXPECT_EQ(ClientProperties(4, nullptr).getVersionInfo(version), 0);
    EXPECT_EQ(version, "10 SP1");
}

TEST_F(ClientPropertiesTest, NoVersionFailsAndLeavesTheText) {
    execSql("INSERT INTO clientProperties (clientId, versionInfo) VALUES (3, NULL)");
    // Client 3 has a NULL version and client 5 has no row. Both must fail and leave the caller's
    // string as it was.
    for (int clientId : {3, 5}) {
        std::string version = "unchanged";
        EXPECT_NE(ClientProperties(clientId, nullptr).getVersionInfo(version), 0) << "client " << clientId;
        EXPECT_EQ(version, "unchanged") << "client " << clientId;
    }
}

}  // namespace
