// A word from outside that a message of the program repeats (a handler name, an option, a number or a
// setting's value that does not read, a record list's item, the SQL near SQLite's error) is printed
// escaped as file names are: a terminal escape in it recoloured what followed, and a carriage return let it
// overwrite the line it stood in.
#include <gtest/gtest.h>

#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"

namespace {

class EscapedWords : public ExampleWorldTest {};

}  // namespace

TEST_F(EscapedWords, OutsideWordsArePrintedEscaped) {
    const std::string odd = "x\x1b[31mRED\r";
    const std::string shown = "x\\x1b[31mRED\\r";
    const std::string request = (kExampleRequests / "policies/onMsgCreateArchiveGroup.xml").string();
    const std::string records = dir.writeFile("odd.records", "record 1 int 1\n" + odd + " 1\n").string();
    const std::string sql = dir.writeFile("odd.sql", "SELECT " + odd + ";\n").string();
    const std::string world = (dir.path() / "world.db").string();
    struct Case {
        std::string arguments;  // {odd} stands for the word, quoted
        int exitCode;
        std::string line;  // the first line said, {shown} standing for the word escaped
        std::string launcher = "";
    };
    const Case cases[] = {
        {"--user 1 --xml-request {odd} " + shellQuoted(request), 1,
         "archmgr: no XML request handler is named {shown} (see --list-handlers)"},
        {"--user 1 --binary {odd} " + shellQuoted(dir.writeFile("empty.records", "").string()), 1,
         "archmgr: no binary request handler is named {shown} (see --list-handlers)"},
        {"--user 1 --xml-message {odd} " + shellQuoted(request), 1,
         "archmgr: no XML-bodied message handler is named {shown} (see --list-handlers)"},
        {"--list-tables --{odd}", 2, "archmgr: two commands: --list-tables and --{shown}"},
        {"--{odd} --list-tables", 2, "archmgr: unknown option --{shown}"},
        {"{odd} --list-tables", 2, "archmgr: a word before the command: {shown}"},
        {"--user {odd} --list-tables", 2, "archmgr: --user takes a number, not {shown}"},
        {"--write-audit 1 {odd} 17 2 0x5500001A text", 2, "archmgr: OPERATION takes a number, not {shown}"},
        {"--list-tables", 2, "archmgr: ARCHMGR_LOG_LEVEL takes a number from 0 to 7, not {shown}",
         "ARCHMGR_LOG_LEVEL={odd}"},
        {"--user 1 --binary onMsgGetArchiveGroups " + shellQuoted(records), 1,
         "archmgr: " + records + ": line 2: unknown item 'x\\x1b[31mRED'"},  // the carriage return is a blank
        {"--sql " + shellQuoted(sql), 1, "archmgr: SQL error: unrecognized token: \"\\x1b"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runArchmgr(
            "--db " + shellQuoted(world) + " " + substitute(c.arguments, "{odd}", shellQuoted(odd)),
            dir.path().string(), Stderr::kMerged, substitute(c.launcher, "{odd}", shellQuoted(odd)));
        const std::string line = substitute(c.line, "{shown}", shown);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << ": " << r.output;
        EXPECT_EQ(r.output.substr(0, line.size()), line) << c.arguments;
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.arguments;
        EXPECT_EQ(r.output.find('\r'), std::string::npos) << c.arguments;
    }
}
