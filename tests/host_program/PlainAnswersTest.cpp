// What the program tells a person and a script about a request: its exit status, the names of reply items,
// the console session it spoke in and why nothing came back, and never an unanswered text printed back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Answers.h"
#include "HandlerList.h"
#include "ExampleWorld.h"

namespace {

// Every test here uses the example world's fixture and calls its run and sql. example turns a path
// under kExampleRequests into one shell-quoted argument for the program's command line.
class PlainAnswers : public ExampleWorldTest {
  protected:
    static std::string example(const std::string& relative) {
        return shellQuoted((kExampleRequests / relative).string());
    }
};

}  // namespace

TEST_F(PlainAnswers, ExitStatusSaysAnsweredRefusedOrNothing) {
    // A binary query of the storage policies. It is appended to each case's user and session
    // flags, so it starts with a space.
    const std::string list =
        " --binary onMsgGetArchiveGroups " + example("queries/onMsgGetArchiveGroups.records");
    // Session 12 is closed before any case runs, so the "closed session" case meets a session that
    // exists but is not open. Session 99 is never created, so that case meets one that does not
    // exist.
    sql("UPDATE secBrowserSession SET isOpen = 0 WHERE id = 12;\n");
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        const char* says;
    };
    // The cases show the exit codes: 0 for an answer, 3 for a refusal, 4 for no reply. Each case's
    // says is only looked for somewhere in the output; the output need not equal it.
    const Case cases[] = {
        {"query answered", "--user 1 --session 11" + list, 0,
         "item 2231 storage policy id and name (17 bytes): 2 \"Daily backups\"\n"},
        {"query of a closed session", "--user 2 --session 12" + list, 4,
         "(no reply was sent: console session 12 is closed: queries drop the requests of a session that is "
         "not open)\n"},
        {"query of no session", "--user 2 --session 99" + list, 4, "there is no console session 99"},
        {"XML request refused",
         "--user 3 --xml-request onMsgDeleteArchiveGroup " + example("policies/onMsgDeleteArchiveGroup.xml"),
         3, "does not have permission"},
        {"XML request answered",
         "--user 1 --xml-request onMsgCloneArchiveGroup " + example("policies/onMsgCloneArchiveGroup.xml"), 0,
         "<GenericResp errorCode=\"0\"/>"},
        {"XML-bodied message refused",
         "--user 3 --xml-message onMsgUseGlobalPolicy " + example("controls/onMsgUseGlobalPolicy.xml"), 3,
         "User [guest] does not have permission"},
        {"XML-bodied message answered",
         "--user 1 --xml-message onMsgGetContentIndexingProps " +
             example("queries/onMsgGetContentIndexingProps.xml"),
         0, "<ContentIndexingGetPropsResp>"},
        {"permission refused", "--check-permission 3 227 17 2", 3, "refused: "},
        {"permission allowed", "--check-permission 1 227 17 2", 0, "allowed"},
    };
    // Each case starts the program once. Every failure prints the case's name and the whole
    // output, so a wrong line can be seen in context.
    for (const Case& c : cases) {
        const ProgramRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ":\n" << r.output;
    }
}

// The same file is sent once under the handler's name and once under the message id 0xd000409.
// Both runs must print exactly the same output, which shows the name resolves to that id.
TEST_F(PlainAnswers, XmlBodiedMessageByHandlerNameIsTheMessageById) {
    const std::string file = example("queries/onMsgGetContentIndexingProps.xml");
    const ProgramRun byName = run("--user 1 --session 11 --xml-message onMsgGetContentIndexingProps " + file);
    const ProgramRun byId = run("--user 1 --session 11 --xml-message 0xd000409 " + file);
    EXPECT_EQ(byName.exitCode, 0) << byName.output;
    EXPECT_EQ(byName.output, byId.output);
    // A binary or XML request handler is no XML-bodied message handler.
    const ProgramRun wrongKind = run("--user 1 --xml-message onMsgGetArchiveGroups " + file);
    EXPECT_EQ(wrongKind.exitCode, 1);
    EXPECT_NE(wrongKind.output.find("no XML-bodied message handler is named onMsgGetArchiveGroups"),
              std::string::npos)
        << wrongKind.output;
}

// The platform opens a console session for its user; a query without one was silently dropped.
TEST_F(PlainAnswers, QueryWithoutSessionUsesAnOpenSessionOfItsUserOrOpensOne) {
    const std::string list =
        " --binary onMsgGetArchiveGroups " + example("queries/onMsgGetArchiveGroups.records");
    // With no --session given, rfind(..., 0) == 0 checks that the output starts with the handler
    // result. So for user 1 no line about opening a session comes first.
    ProgramRun r = run("--user 1" + list);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.rfind("handler result: ", 0), 0u) << r.output;  // session 11 was open: nothing opened

    // Once all of user 2's sessions are closed, the first run must begin by saying it opened
    // session 14. The second run starts straight with the result, so it reused 14. The table then
    // shows 12 still closed and 14 open: one session opened, not two.
    sql("UPDATE secBrowserSession SET isOpen = 0 WHERE userId = 2;\n");
    r = run("--user 2" + list);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.rfind("(console session 14 opened for user 2)\nhandler result: 2 (", 0), 0u)
        << r.output;
    r = run("--user 2" + list);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.rfind("handler result: 2 (", 0), 0u) << r.output;
    EXPECT_EQ(sql("SELECT id, isOpen FROM secBrowserSession WHERE userId = 2 ORDER BY id;\n"),
              "id | isOpen\n12 | 0\n14 | 1\n");
}

// A request the handler cannot read comes back as it went; printed back, it showed its password in clear.
// What the run logged says why, its secrets masked.
TEST_F(PlainAnswers, UnreadableRequestIsNotPrintedBackAndTheLoggedErrorsSayWhy) {
    // storagePolicyId="abc" cannot be read as an integer. The request also carries a media
    // password, so any echo of the request would expose it.
    const std::string bad =
        dir.writeFile("bad.xml",
                      "<UpdateStoragePolicyReq maxStreams=\"60\" newMediaPassword=\"PWmediaDDDD4444\">"
                      "<storagePolicy storagePolicyId=\"abc\" storagePolicyName=\"Daily backups\"/>"
                      "</UpdateStoragePolicyReq>")
            .string();
    // Exit 4 means no answer came back. The output must start with that notice and then list the
    // logged errors. The password must appear nowhere in the output, including the logged error
    // that names the bad attribute.
    const ProgramRun r = run("--user 1 --xml-request onMsgUpdateArchiveGroup " + shellQuoted(bad));
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_EQ(r.output.rfind("handler result: false\n(no answer: the handler did not answer the request; see "
                             "Pelgrith.log)\nerrors the run logged in Pelgrith.log:\n",
                             0),
              0u)
        << r.output;
    EXPECT_NE(r.output.find("  EvArchMgrXML::onMsgUpdateArchiveGroup: The request cannot be read: attribute "
                            "storagePolicyId=\"abc\" of <storagePolicy> is not an integer (line 1, column "),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("PWmediaDDDD4444"), std::string::npos) << r.output;
}

// A check whose handler answers false to every request says yes or no in its answer: either is an answer
// (0), and only an error in it is a failure (3). The policy session's lock never locks: it says so, and it is
// not done (3).
TEST_F(PlainAnswers, AYesOrNoIsAnAnswerAndALockThatNeverLocksSaysSo) {
    // The handler answers false to every request, so the exit code follows the answer's error
    // code, not the handler's result.
    const std::string check = "--user 1 --xml-request checkLogPolicyWillChange ";
    const std::string unreadable =
        shellQuoted(dir.writeFile("check.xml", "<CheckLogPolicyChangeReq option=\"x\"/>").string());
    struct Case {
        const char* name;
        const char* worldSql;
        std::string arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"no: neither subclient sends its logs to another policy", "",
         check + example("operations/checkLogPolicyWillChange.xml"), 0,
         "handler result: false (as to every request: the answer says how it went)\n"
         "<CheckLogPolicyChangeResp logPolicyWillChange=\"false\">\n  <response errorCode=\"0\"/>\n"},
        {"yes: subclient 1 sends its logs to Daily backups",
         "UPDATE APP_Application SET logArchGrpID = 2 WHERE id = 1;\n",
         check + example("operations/checkLogPolicyWillChange.xml"), 0,
         "<CheckLogPolicyChangeResp logPolicyWillChange=\"true\">"},
        {"a check that cannot be read", "", check + unreadable, 3, "errorCode=\"44023\""},
        {"the lock", "",
         "--user 1 --session 11 --binary onMsgLockArchiveGroup " +
             example("configuration/onMsgLockArchiveGroup.records"),
         3,
         "message 1 to onMsgLockArchiveGroup: handler result false\n(no reply: the result is the answer)\n"
         "(this handler never locks: it locks nothing and answers false to every request, so the policy "
         "is not locked)\n"},
    };
    for (const Case& c : cases) {
        // An empty worldSql leaves the world as it is; only a non-empty one is run before the
        // program.
        if (*c.worldSql) sql(c.worldSql);
        const ProgramRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ":\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ":\n" << r.output;
    }
}

// Going by these cases: a nonzero errorCode is an error, but "00" with an empty message is not. An
// errorInfo with outcome 0 is an error and one with outcome 1 is not. An attribute whose name only
// ends in errorCode is ignored.
TEST(AnswerReading, ErrorCodesAndMessagesOfXmlAnswers) {
    const std::pair<const char*, bool> cases[] = {
        {"<R><genericResp errorCode=\"0\"/></R>", false},
        {"<R><genericResp errorCode=\"00\" errorMessage=\"\"/></R>", false},
        {"<R><genericResp errorCode=\"5\"/></R>", true},
        {"<R><genericResp errorCode='-1'/></R>", true},
        {"<R><errorInfo outcome=\"0\" errorMessage=\"0x500000d8\"/></R>", true},
        {"<R myerrorCode=\"5\"/>", false},  // another attribute whose name ends the same
        {"<R><errorInfo outcome=\"1\"/></R>", false},
    };
    for (const auto& [xml, error] : cases) EXPECT_EQ(xmlAnswerCarriesAnError(xml), error) << xml;

    // The handler list has one line per handler: its kind, then an id for message handlers, then
    // its name. Only a "message" line gives an id, here 0xd000409 for onMsgB. The xml and binary
    // lines for onMsgA and onMsgC make the lookup return false.
    unsigned long long id = 0;
    const std::string handlers = "xml onMsgA\nmessage 0xd000409 onMsgB\nbinary onMsgC\n";
    EXPECT_TRUE(messageIdOfHandler(handlers, "onMsgB", id));
    EXPECT_EQ(id, 0xd000409u);
    EXPECT_FALSE(messageIdOfHandler(handlers, "onMsgA", id));
    EXPECT_FALSE(messageIdOfHandler(handlers, "onMsgC", id));
}
