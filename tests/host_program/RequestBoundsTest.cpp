// Requests whose numbers lie outside the range their fields allow, through the real host program on the
// example world: each is refused with the out-of-range error naming the field, and no table changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file byte for byte; a file that cannot be opened yields an empty string, which
// the search for the original piece then fails on.
std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RequestBounds : public ::testing::Test {
  protected:
    // Each test gets its own copy of the example world and a script that selects every row of
    // every listed table, so any stored change shows up as a different dump.
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(copyExampleWorld(dir.path() / "world.db", why)) << why;
        // Every table of the database, row by row.
        std::string dump;
        std::istringstream tables(run("--list-tables").output);
        // Blank lines and the line "name" are skipped, so only table names become SELECT
        // statements.
        for (std::string table; std::getline(tables, table);)
            if (!table.empty() && table != "name") dump += "SELECT * FROM " + table + ";\n";
        // With no tables listed the dump would compare empty to empty and prove nothing.
        ASSERT_FALSE(dump.empty());
        dumpFile = dir.writeFile("dump.sql", dump);
    }

    // Every run opens the same world.db and works in the temp folder, so all cases act on one
    // database.
    ProgramRun run(const std::string& arguments) {
        return runArchmgr("--db " + shellQuoted((dir.path() / "world.db").string()) + " " + arguments,
                          dir.path().string());
    }
    // The rows as the program itself prints them; two equal strings mean no table gained, lost or
    // changed a row.
    std::string everyRow() { return run("--sql " + shellQuoted(dumpFile.string())).output; }

    TempFolder dir;
    fs::path dumpFile;
};

struct OutOfRange {
    const char* example;   // folder/file under examples/requests
    const char* original;  // a piece of its text
    const char* changed;   // what stands there instead
    const char* field;     // as the answer names it
    const char* value;
};

// The example request with the piece changed; the handler is the file name up to its first dot.
TEST_F(RequestBounds, NumbersOutsideTheirRangeAreRefusedAndNothingIsStored) {
    // Worked values: 4294967297 is 2^32 + 1, so a 32-bit read keeps 1; 2147483648 is one past the
    // largest 32-bit signed value; the media refresh value is 2147483647 * 30 + 5 = 64424509415;
    // the day number is -2147483648 * 60 = -128849018880.
    const OutOfRange cases[] = {
        // Read as 1 once, which deleted policy 1 while the audit named the request's id.
        {"policies/onMsgDeleteArchiveGroup.xml", R"(storagePolicyId="3")", R"(storagePolicyId="4294967297")",
         "storagePolicy/storagePolicyId", "4294967297"},
        {"policies/onMsgUpdateArchiveGroup.xml", R"(maxStreams="60")", R"(maxStreams="4294967297")",
         "maxStreams", "4294967297"},
        {"policies/onMsgUpdateArchiveGroup.xml", R"(maxStreams="60")", R"(maxStreams="2147483648")",
         "maxStreams", "2147483648"},
        {"policies/onMsgUpdateArchiveGroup.xml", R"(maxStreams="60")", R"(maxStreams="-1")", "maxStreams",
         "-1"},
        {"policies/onMsgUpdateArchiveGroup.xml", R"(storagePolicyId="2")", R"(storagePolicyId="4294967297")",
         "storagePolicy/storagePolicyId", "4294967297"},
        {"policies/onMsgCreateArchiveGroup.xml", R"(primaryCopyName="Primary")",
         R"(primaryCopyName="Primary" dedupeBlockSizeKB="4294967328")", "dedupeBlockSizeKB", "4294967328"},
        {"policies/onMsgCreateArchiveGroup.xml", R"(<zorozUdede clientId="101" clientName="ma-north"/>
    <dedupeFlags)",
         R"(<zorozUdede clientId="4294967397" clientName="ma-north"/>
    <dedupeFlags)",
         "primaryCopy/zorozUdede/clientId", "4294967397"},
        {"copies/onMsgCreateArchiveGroupCopy.xml", R"(<copy storagePolicyId="2")",
         R"(<copy storagePolicyId="4294967297")", "copyInfo/copy/storagePolicyId", "4294967297"},
        {"copies/onMsgCreateArchiveGroupCopy.xml", R"(retentionDays="60")", R"(retentionDays="-2147483649")",
         "copyInfo/retentionRules/retentionDays", "-2147483649"},
        // Months as days: 2147483647 * 30 does not fit.
        {"copies/onMsgCreateArchiveGroupCopy.xml", R"(<spareMediaGroup spareMediaGroupId="1"/>)",
         R"(<spareMediaGroup spareMediaGroupId="1"/><copyFlags mediaRefresh="1"/>
    <mediaSettings><mediaRefresh><afterWritten months="2147483647" days="5"/></mediaRefresh></mediaSettings>)",
         "mediaRefresh/afterWritten", "64424509415"},
        // A time of day from an hour of -2147483648: 60 times that does not fit.
        {"copies/onMsgCreateArchiveGroupCopy.selective.xml",
         R"(<selectiveCopyRules frequency="8" dayOfMonth="1"/>)",
         R"(<selectiveCopyRules frequency="524288"><timeOfDay afterNoon="0"><clockTime hours="-2147483648" minutes="0"/></timeOfDay></selectiveCopyRules>)",
         "selectiveCopyHeader/dayNumber", "-128849018880"},
        {"copies/onMsgAddDataPath.xml", R"(copyId="2")", R"(copyId="4294967298")", "copyInfo/copy/copyId",
         "4294967298"},
        {"copies/onMsgAddDataPath.xml", R"(<zorozUdede clientId="101"/>)",
         R"(<zorozUdede clientId="-4294967295"/>)", "copyInfo/zorozUdede/clientId", "-4294967295"},
    };
    // Taken once: each case must leave the tables as they were, so the same snapshot serves every
    // later comparison.
    const std::string before = everyRow();
    // Proves the dump really holds rows, so the equality check at the end of each case is not
    // between two empty outputs.
    ASSERT_NE(before.find("Daily backups"), std::string::npos);
    for (const OutOfRange& c : cases) {
        std::string text = readText(kExampleRequests / c.example);
        // Only the first occurrence is replaced; a piece that is missing fails the case rather
        // than sending the request unchanged.
        const std::size_t at = text.find(c.original);
        ASSERT_NE(at, std::string::npos) << c.example << ": " << c.original;
        text.replace(at, std::string(c.original).size(), c.changed);
        // The same request.xml is overwritten by each case.
        const fs::path file = dir.writeFile("request.xml", text);
        const std::string name = fs::path(c.example).filename().string();
        // For example, onMsgCreateArchiveGroupCopy.selective.xml gives the handler
        // onMsgCreateArchiveGroupCopy.
        const std::string handler = name.substr(0, name.find('.'));

        const ProgramRun r =
            run("--user 1 --session 11 --xml-request " + handler + " " + shellQuoted(file.string()));
        // For instance: "The value [-1] of [maxStreams] in the request is out of range."
        const std::string expected =
            "The value [" + std::string(c.value) + "] of [" + c.field + "] in the request is out of range.";
        EXPECT_EQ(r.exitCode, 3) << c.example << " " << c.changed << ": " << r.output;
        // rfind from position 0 tests that the output begins with this line, the handler's result.
        EXPECT_EQ(r.output.rfind("handler result: false\n", 0), 0u)
            << c.example << " " << c.changed << ": " << r.output;
        EXPECT_NE(r.output.find("errorCode=\"1\""), std::string::npos) << c.changed << ": " << r.output;
        EXPECT_NE(r.output.find(expected), std::string::npos) << c.changed << ": " << r.output;
        // Checked after every case, so a case that stores something is named even when later cases
        // are refused cleanly.
        EXPECT_EQ(everyRow(), before) << c.example << " " << c.changed;
    }
}

}  // namespace
