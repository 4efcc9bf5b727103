// The change of a storage pool's client groups speaks for the user the host program runs as: the example
// request names the administrator in its header, yet sent by the guest it is refused and changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "ExampleWorld.h"

namespace {

class PoolClientGroupsAsGuest : public ExampleWorldTest {};

TEST_F(PoolClientGroupsAsGuest, AnAdministratorNamedInTheHeaderDoesNotSpeakForTheSender) {
    const std::string state = "SELECT * FROM archStoragePoolClientGroup;\nSELECT COUNT(*) FROM EvAuditRecords;\n";
    const std::string before = sql(state);

    const std::string file =
        (kExampleRequests / "operations" / "onMsgUpdateClientGroupsStoragePoolAssociation.xml").string();
    const ProgramRun r =
        run("--user 3 --session 13 --xml-request onMsgUpdateClientGroupsStoragePoolAssociation " + shellQuoted(file));
    EXPECT_NE(r.output.find("errorCode=\"" + std::to_string(0x230006ed) + "\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("User [guest] does not have permission [226]"), std::string::npos) << r.output;
    EXPECT_EQ(sql(state), before);
}

}  // namespace
