// The change of a storage pool's client groups speaks for the user the host program runs as: the example
// request names the administrator in its header, yet sent by the guest it is refused and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArchmgrRun.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests";

TEST(PoolClientGroupsAsGuest, AnAdministratorNamedInTheHeaderDoesNotSpeakForTheSender) {
    TempFolder dir;
    const std::string open = "--db " + shellQuoted((dir.path() / "world.db").string()) + " ";
    ASSERT_EQ(
        runArchmgr(open + "--sql " + shellQuoted((kExamples / "setup.sql").string()), dir.path().string())
            .exitCode,
        0);
    const fs::path state = dir.writeFile(
        "state.sql", "SELECT * FROM archStoragePoolClientGroup;\nSELECT COUNT(*) FROM EvAuditRecords;\n");
    const std::string before =
        runArchmgr(open + "--sql " + shellQuoted(state.string()), dir.path().string()).output;

    const std::string file =
        (kExamples / "operations" / "onMsgUpdateClientGroupsStoragePoolAssociation.xml").string();
    const ProgramRun r = runArchmgr(
        open + "--user 3 --session 13 --xml-request onMsgUpdateClientGroupsStoragePoolAssociation " +
            shellQuoted(file),
        dir.path().string());
    EXPECT_NE(r.output.find("errorCode=\"" + std::to_string(0x230006ed) + "\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("User [guest] does not have permission [226]"), std::string::npos) << r.output;
    EXPECT_EQ(runArchmgr(open + "--sql " + shellQuoted(state.string()), dir.path().string()).output, before);
}

}  // namespace
