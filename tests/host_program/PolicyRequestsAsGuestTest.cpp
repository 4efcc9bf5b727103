// The storage policy and copy requests speak for the user the host program runs as: each example request
// names the administrator in its header, yet sent by a user without rights it is refused and changes
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Rows a refused request must leave as they were.
constexpr const char* kState =
    "SELECT id, name, description, maxStreams, flags FROM archGroup ORDER BY id;\n"
    "SELECT id, archGroupId, name FROM archGroupCopy ORDER BY id;\n"
    "SELECT DataPathId, CopyId, DrivePoolId FROM MMDataPath ORDER BY DataPathId;\n"
    "SELECT id, dataArchGrpID, logArchGrpID FROM APP_Application ORDER BY id;\n"
    "SELECT COUNT(*) FROM MMScaleOutDiskOperation;\n";

TEST(PolicyRequestsAsGuest, AnAdministratorNamedInTheHeaderDoesNotSpeakForTheSender) {
    TempFolder dir;
    const std::string db = (dir.path() / "world.db").string();
    const std::string open = "--db " + shellQuoted(db) + " ";
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db, why)) << why;
    const fs::path state = dir.writeFile("state.sql", kState);
    const std::string before =
        runArchmgr(open + "--sql " + shellQuoted(state.string()), dir.path().string()).output;

    int sent = 0;
    for (const char* folder : {"policies", "copies"})
        for (const auto& entry : fs::directory_iterator(kExampleRequests / folder)) {
            const std::string file = entry.path().string();
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ASSERT_NE(text.find("<user userId=\"1\""), std::string::npos) << file;
            // "onMsgX.xml" or a further example "onMsgX.variant.xml".
            const std::string fileName = entry.path().filename().string();
            const std::string handler = fileName.substr(0, fileName.find('.'));
            const ProgramRun r =
                runArchmgr(open + "--user 3 --session 13 --xml-request " + handler + " " + shellQuoted(file),
                           dir.path().string());
            EXPECT_EQ(r.exitCode, 3) << handler << ": " << r.output;
            EXPECT_EQ(r.output.rfind("handler result: false\n", 0), 0u) << handler << ": " << r.output;
            // The policy create request refuses with its own code 1; the others with the denied permission's.
            const char* code = handler == "onMsgCreateArchiveGroup" ? "errorCode=\"1\"" : "errorCode=\"5\"";
            EXPECT_NE(r.output.find(code), std::string::npos) << handler << ": " << r.output;
            EXPECT_NE(r.output.find("User [guest] does not have permission"), std::string::npos) << handler;
            ++sent;
        }
    EXPECT_GE(sent, 8);
    EXPECT_EQ(runArchmgr(open + "--sql " + shellQuoted(state.string()), dir.path().string()).output, before);
}

}  // namespace
