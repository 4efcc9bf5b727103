// Inputs of a few bytes a piece whose shape once made a run's memory grow with their count rather than their
// size: a name written into each of many headers, a message made for each `message` line of a session, a
// request list holding what a run printed. The large input of each shape is answered, not aborted, within
// a memory ceiling far above what a run takes and far below what the old growth took; the ratio of peaks is
// measured in bench/bench_input_memory.cpp. Without the sanitizers the ceiling is not applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"

namespace fs = std::filesystem;

namespace {

// A run is ended by AddressSanitizer's own watch at this resident size (a run on its own takes about 80
// MB); the freed memory it keeps aside to catch a use after free is made small, so that what is measured is
// what the run holds.
const std::string kCeiling =
    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16:"
    "hard_rss_limit_mb=256\" timeout -k 5 300";

class InputMemory : public ExampleWorldTest {
  protected:
    ProgramRun runWithin(const std::string& arguments) {
        return runArchmgr("--db " + shellQuoted(world()) + " " + arguments, dir.path().string(),
                          Stderr::kMerged, kCeiling);
    }
    std::string world() const { return (dir.path() / "world.db").string(); }
    // A user whose name, escaped, is five times its length.
    void addUser(int id, const std::string& name) {
        const ProgramRun r = run(
            "--sql " + shellQuoted(dir.writeFile("user.sql", "INSERT INTO secUser (id, name) VALUES (" +
                                                                 std::to_string(id) + ", '" + name + "');\n")
                                       .string()));
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
};

}  // namespace

// A 900 KB request of 100,000 empty headers, sent as a user whose name is 4,096 '&': written into each
// header, the name grew it past 2 GB before its length was tested (4 GB taken, or std::bad_alloc). It is
// measured instead, and not sent.
TEST_F(InputMemory, ManyHeadersAreMeasuredNotWritten) {
    addUser(9, std::string(4096, '&'));
    const int headers = 100000;
    std::string request = "<CreateStoragePolicyReq>";
    for (int i = 0; i < headers; ++i) request += "<header/>";
    request += "</CreateStoragePolicyReq>";
    const std::string file = dir.writeFile("headers.xml", request).string();
    std::string escaped;
    for (int i = 0; i < 4096; ++i) escaped += "&amp;";
    const std::string written = "<header><user userId=\"9\" userName=\"" + escaped + "\"/></header>";
    const size_t sent = request.size() + headers * (written.size() - std::string("<header/>").size());

    const ProgramRun r = runWithin("--user 9 --xml-request onMsgCreateArchiveGroup " + shellQuoted(file));
    EXPECT_EQ(r.exitCode, 1) << r.output.substr(0, 2000);
    EXPECT_EQ(r.output, "archmgr: " + file + " has " + std::to_string(sent) +
                            " bytes once the user is written into its header, more than the 67108864 bytes a "
                            "request may have, so it is not sent\n");
}

// A session of 6,000 empty messages (42 KB): each message takes 63 KB, and all were made before the first
// was sent (380 MB; 80,000 ended in std::bad_alloc). They are made and sent one at a time.
TEST_F(InputMemory, ASessionSendsItsMessagesOneAtATime) {
    const int messages = 6000;
    std::string list;
    for (int i = 1; i < messages; ++i) list += "message\n";
    const std::string file = dir.writeFile("session.records", list).string();
    const ProgramRun r =
        runWithin("--user 1 --session 11 --binary onMsgGUIDataArchiveGroup " + shellQuoted(file));
    // The session's data call answers false to an empty message: refused, each one answered.
    EXPECT_EQ(r.exitCode, 3) << r.output.substr(r.output.size() - std::min<size_t>(r.output.size(), 2000));
    const std::string last = "message " + std::to_string(messages) + " to onMsgGUIDataArchiveGroup: ";
    EXPECT_NE(r.output.find("\n" + last), std::string::npos);
    EXPECT_EQ(r.output.find("message " + std::to_string(messages + 1) + " "), std::string::npos);
    EXPECT_EQ(r.output.rfind("session begin: ", 0), 0u) << r.output.substr(0, 500);
    EXPECT_NE(r.output.find("\nsession end: "), std::string::npos);

    // A message that does not read still sends none of them.
    const std::string broken = dir.writeFile("broken.records", list + "bogus 1\n").string();
    const ProgramRun refused =
        runWithin("--user 1 --session 11 --binary onMsgGUIDataArchiveGroup " + shellQuoted(broken));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "archmgr: " + broken + ", message " + std::to_string(messages) + ": line " +
                                  std::to_string(messages) + ": unknown item 'bogus'\n");
}

// A run of a request list printing 300 MiB: the list held it whole (and twice over while it grew) before
// passing it on. It is passed on as it is read, every byte of it.
TEST_F(InputMemory, ARequestListPassesOnWhatARunPrints) {
    const int rows = 300 * 1024;  // of 1,024 bytes with the line feed
    const std::string sql =
        dir.writeFile("rows.sql",
                      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                      "FROM n WHERE x < " +
                          std::to_string(rows) + ") SELECT printf('%01023d', x) AS line FROM n;\n")
            .string();
    const std::string list =
        dir.writeFile("rows.list", "--db " + shellQuoted(world()) + " --sql " + shellQuoted(sql) + "\n")
            .string();
    const fs::path out = dir.path() / "list.out";
    const ProgramRun r = runArchmgr("--request-list " + shellQuoted(list) + " >" + shellQuoted(out.string()),
                                    dir.path().string(), Stderr::kMerged, kCeiling);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "");

    const size_t printed = std::string("line\n").size() + static_cast<size_t>(rows) * 1024;
    const std::string header = "request 1 exit 0 stdout " + std::to_string(printed) + " stderr 0\n";
    const std::string count = "1 run: 1 exited 0\n";
    ASSERT_EQ(fs::file_size(out), header.size() + printed + count.size());
    std::ifstream in(out, std::ios::binary);
    std::string start(header.size() + 5 + 1024, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, header + "line\n" + std::string(1022, '0') + "1\n");
    in.seekg(-static_cast<std::streamoff>(1024 + count.size()), std::ios::end);
    std::string end(1024 + count.size(), '\0');
    in.read(end.data(), static_cast<std::streamsize>(end.size()));
    const std::string lastRow = std::to_string(rows);
    EXPECT_EQ(end, std::string(1023 - lastRow.size(), '0') + lastRow + "\n" + count);
}

// A user whose name is longer than a value of a request may be, as written (65,536 bytes; 20,000 '&' are
// 100,000 once escaped), is not sent, as for a value of the file itself; the library would refuse it. A
// name of exactly the bound is sent.
TEST_F(InputMemory, AUserNameLongerThanAValueIsNotSent) {
    const std::string request = (kExampleRequests / "policies/onMsgCreateArchiveGroup.xml").string();
    struct NameCase {
        int id;
        std::string name;
        size_t written;  // bytes, escaped
    };
    const NameCase cases[] = {{9, std::string(65537, 'n'), 65537}, {10, std::string(20000, '&'), 100000}};
    for (const NameCase& c : cases) {
        addUser(c.id, c.name);
        const ProgramRun r = run("--user " + std::to_string(c.id) +
                                 " --xml-request onMsgCreateArchiveGroup " + shellQuoted(request));
        EXPECT_EQ(r.exitCode, 1) << c.id << ": " << r.output.substr(0, 2000);
        EXPECT_EQ(r.output,
                  "archmgr: " + request +
                      " is not sent: once its user is written into its header, the value of attribute "
                      "userName of <user> has " +
                      std::to_string(c.written) + " bytes, more than the 65536 bytes a value may have\n");
    }
    addUser(11, std::string(65536, 'n'));
    const ProgramRun r = run("--user 11 --xml-request onMsgCreateArchiveGroup " + shellQuoted(request));
    EXPECT_NE(r.exitCode, 1) << r.output.substr(0, 2000);
    EXPECT_EQ(r.output.rfind("handler result: ", 0), 0u) << r.output.substr(0, 2000);
}

// Inputs whose memory once grew to tens of times their size, each answered within the ceiling: a request
// list of two million one-word lines that a line left open refuses (every line's run was made before the
// first started: 2 MB took 129 MB), a session's record list of one 32 MiB line (copied whole, twice, and
// split word by word: 16 MiB took 10 s and 124 MB), a request of 1.2 million empty headers sent as user 1
// (the user written into each, then read by the library at 33 times the file's size), and a header of
// 5 million `user` elements (a record kept of each one dropped: 63 MB took 533 MB).
TEST_F(InputMemory, EachShapeIsAnsweredWithinTheCeiling) {
    const int lines = 2 << 20;
    std::string list;
    for (int i = 0; i < lines; ++i) list += "x\n";
    list += "'open\n";
    const std::string listFile = dir.writeFile("one-word.list", list).string();
    const std::string records =
        dir.writeFile("long-line.records", "record 1 text " + std::string(32 << 20, 'a') + "\n").string();
    const int headers = 1200000;
    std::string headersRequest = "<CreateStoragePolicyReq>";
    for (int i = 0; i < headers; ++i) headersRequest += "<header/>";
    headersRequest += "</CreateStoragePolicyReq>";
    const std::string headersFile = dir.writeFile("headers.xml", headersRequest).string();
    std::string usersRequest = "<CreateStoragePolicyReq><header>";
    for (int i = 0; i < 5000000; ++i) usersRequest += "<user/>";
    usersRequest += "</header></CreateStoragePolicyReq>";
    const std::string usersFile = dir.writeFile("users.xml", usersRequest).string();
    const size_t written =
        headersRequest.size() +
        headers * (std::string("<header><user userId=\"1\" userName=\"admin\"/></header>").size() -
                   std::string("<header/>").size());
    struct Shape {
        std::string name;
        std::string arguments;  // after --db WORLD, but for a list
        int exitCode;
        std::string said;  // the whole output, or how it starts
    };
    const Shape shapes[] = {
        {"a request list", "--request-list " + shellQuoted(listFile), 1,
         "archmgr: " + listFile + " line " + std::to_string(lines + 1) + ": a quote is left open\n"},
        {"a record list of one long line",
         "--user 1 --session 11 --binary onMsgGUIDataArchiveGroup " + shellQuoted(records), 1,
         "archmgr: " + records + ", message 1: line 1: the records do not fit the message\n"},
        {"many headers", "--user 1 --xml-request onMsgCreateArchiveGroup " + shellQuoted(headersFile), 1,
         "archmgr: " + headersFile + " has " + std::to_string(written) +
             " bytes once the user is written into its 1200000 headers, more than twice its own " +
             std::to_string(headersRequest.size()) + " bytes, so it is not sent\n"},
        {"many users in a header", "--user 1 --xml-request onMsgCreateArchiveGroup " + shellQuoted(usersFile),
         3, "handler result: "},
    };
    for (const Shape& shape : shapes) {
        const ProgramRun r = shape.arguments.rfind("--request-list", 0) == 0
                                 ? runArchmgr(shape.arguments, dir.path().string(), Stderr::kMerged, kCeiling)
                                 : runWithin(shape.arguments);
        EXPECT_EQ(r.exitCode, shape.exitCode) << shape.name << ": " << r.output.substr(0, 2000);
        if (shape.exitCode == 3)
            EXPECT_EQ(r.output.rfind(shape.said, 0), 0u) << shape.name << ": " << r.output.substr(0, 2000);
        else
            EXPECT_EQ(r.output, shape.said) << shape.name;
    }
}
