// The console's policy session through the real archmgr program: a record-list file drives the whole
// session (begin, its data messages, end), and the policy list read afterwards shows the change.
#include <gtest/gtest.h>

#include <string>

#include "ExampleWorld.h"

namespace {

class PolicySession : public ExampleWorldTest {};

TEST_F(PolicySession, ARecordListFileDrivesTheSessionAndThePolicyListShowsTheChange) {
    const std::string list =
        "--user 1 --session 11 --binary onMsgGetArchiveGroups " +
        shellQuoted((kExampleRequests / "queries" / "onMsgGetArchiveGroups.records").string());
    ASSERT_EQ(run(list).output.find("Daily file server backups"), std::string::npos);

    const ProgramRun session =
        run("--user 1 --session 11 --binary onMsgGUIDataArchiveGroup " +
            shellQuoted((kExampleRequests / "configuration" / "onMsgGUIDataArchiveGroup.records").string()));
    EXPECT_EQ(session.exitCode, 0) << session.output;
    EXPECT_EQ(session.output,
              "session begin: true\n"
              "message 1 to onMsgGUIDataArchiveGroup: handler result true\n"
              "(no reply: the result is the answer)\n"
              "message 2 to onMsgGUIDataArchiveGroup: handler result true\n"
              "(no reply: the result is the answer)\n"
              "session end: true\n");

    const ProgramRun policies = run(list);
    EXPECT_NE(policies.output.find("Daily file server backups"), std::string::npos) << policies.output;
    EXPECT_EQ(value("SELECT maxStreams || ' ' || description FROM archGroup WHERE id = 2"),
              "60 File server backups kept a month, sixty streams");
}

TEST_F(PolicySession, AMessageThatDoesNotParseSendsNothingAndARefusalIsAnAnswer) {
    const auto file =
        dir.writeFile("session.records", "record 8010 int 8011\nmessage\nrecord 4001 bogus 3\n");
    const ProgramRun broken =
        run("--user 1 --session 11 --binary setArchiveGroup " + shellQuoted(file.string()));
    EXPECT_EQ(broken.exitCode, 1);
    // Named by the line of the file, not of the message.
    EXPECT_NE(broken.output.find("session.records, message 2: line 3: a record is int, int64, text or hex"),
              std::string::npos)
        << broken.output;

    // The guest may not change policy 2: the refusal is replied, and the session still ends.
    const auto refused =
        run("--user 3 --binary onMsgGUIDataArchiveGroup " +
            shellQuoted((kExampleRequests / "configuration" / "onMsgGUIDataArchiveGroup.records").string()));
    EXPECT_EQ(refused.exitCode, 3) << refused.output;
    EXPECT_NE(refused.output.find("status 0"), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("session end: true"), std::string::npos) << refused.output;
    EXPECT_EQ(value("SELECT name FROM archGroup WHERE id = 2"), "Daily backups");
}

}  // namespace
