// A word from outside that a message of the program repeats (a handler name, an option, a number or a
// setting's value that does not read, a record list's item, the SQL near SQLite's error) is printed
// escaped as file names are: a terminal escape in it recoloured what followed, and a carriage return let it
// overwrite the line it stood in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "host/log/PrintedLine.h"

namespace fs = std::filesystem;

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

namespace {

// The first byte of `text` that a terminal could take for a control: a C0 control but the line feed, DEL,
// a C1 control written in UTF-8, or a byte that is no part of a character written in UTF-8. npos if none.
size_t firstRawByte(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n') || c == 0x7f) return i;
            continue;
        }
        const size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
        if (length == 0 || i + length > text.size() || c < 0xc2 || c > 0xf4) return i;
        char32_t code = c & (0xff >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return i;
            code = code << 6 | (next & 0x3f);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xd800 && code < 0xe000) || code > 0x10ffff ||
            (code >= 0x80 && code < 0xa0))
            return i;
        i += length - 1;
    }
    return std::string::npos;
}

std::string printedLine(const std::string& word) {
    FILE* file = std::tmpfile();
    printLine(file, "said: {} and {}", word, 42);
    std::rewind(file);
    std::string text;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    return text;
}

}  // namespace

// Every kind of byte, as the one writer of the program's lines prints it: a control of any kind and a byte
// that is not UTF-8 as an escape, a backslash doubled, printable text (UTF-8 included) as it is.
TEST(EscapingWriter, PrintsEveryKindOfByteSafely) {
    const struct {
        const char* kind;
        std::string word;
        std::string printed;
    } cases[] = {
        {"plain", "Daily backups", "Daily backups"},
        {"line feed, carriage return, tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"escape and other C0", std::string("\x1b[31m\x01\x00z", 8), "\\x1b[31m\\x01\\x00z"},
        {"delete", "a\x7f", "a\\x7f"},
        {"C1 in UTF-8 (CSI, U+0080, U+009F)",
         "\xc2\x9b"
         "31m\xc2\x80\xc2\x9f",
         "\\xc2\\x9b31m\\xc2\\x80\\xc2\\x9f"},
        {"backslash", "C:\\x1b", "C:\\\\x1b"},
        {"UTF-8 of two, three and four bytes", "\xc3\xa9\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80",
         "\xc3\xa9\xc2\xa0\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"a byte that starts no character", "a\xff\xfe\x80z", "a\\xff\\xfe\\x80z"},
        {"a character cut short", "\xe2\x82 \xf0\x9f\x98", "\\xe2\\x82 \\xf0\\x9f\\x98"},
        {"an overlong form", "\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},
        {"a surrogate, a value past U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80",
         "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableText(c.word), c.printed) << c.kind;
        const std::string line = printedLine(c.word);
        EXPECT_EQ(line, "said: " + c.printed + " and 42\n") << c.kind;
        EXPECT_EQ(firstRawByte(line), std::string::npos) << c.kind;
    }
    // Lines from outside keep their line feeds and nothing else.
    EXPECT_EQ(printableText("<a x=\"\x1b\"/>\n<b>\xc2\x9b</b>\n", true),
              "<a x=\"\\x1b\"/>\n<b>\\xc2\\x9b</b>\n");
}

// The places that printed what SQLite or the library said as it came: a database whose schema names hold
// control bytes, a value longer than a request may carry under names that hold them, an error the run
// logged, an error a trigger raises when the run opens a console session, and SQLite's error as the run
// reads its user.
TEST_F(EscapedWords, WhatSQLiteAndTheLibrarySayIsPrintedEscaped) {
    const std::string odd = "x\x1b[31mRED\xc2\x9b\r\xff";
    const std::string shown = "x\\x1b[31mRED\\xc2\\x9b\\r\\xff";
    // Within XML, where a C0 control is no character, CSI (U+009B) is.
    const std::string c1 = "RED\xc2\x9b", c1Shown = "RED\\xc2\\x9b";
    const fs::path world = dir.path() / "world.db";
    const auto change = [&](const fs::path& db, const std::string& statements) {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(handle);
    };
    const auto quotedSql = [](const std::string& text) { return "'" + substitute(text, "'", "''") + "'"; };
    const fs::path malformed = dir.path() / "malformed.db";
    fs::copy_file(world, malformed);
    change(malformed, "PRAGMA writable_schema = ON; INSERT INTO sqlite_master VALUES ('table', " +
                          quotedSql(odd) + ", " + quotedSql(odd) + ", 0, 'CREATE TABLE t(');");
    const fs::path raising = dir.path() / "raising.db";
    fs::copy_file(world, raising);
    // A user of its own, with no console session yet: the run opens one.
    change(raising,
           "INSERT INTO secUser (id, name) VALUES (70, 'seventy'); "
           "CREATE TRIGGER raising BEFORE INSERT ON secBrowserSession BEGIN SELECT RAISE(ABORT, " +
               quotedSql(odd) + "); END;");
    // The users' table a view of a table that is gone, whose name SQLite's error repeats.
    const fs::path userless = dir.path() / "userless.db";
    fs::copy_file(world, userless);
    const std::string oddTable = "\"" + substitute(odd, "\"", "\"\"") + "\"";
    change(userless, "CREATE TABLE " + oddTable +
                         " (id, name); ALTER TABLE secUser RENAME TO secUserBefore; "
                         "CREATE VIEW secUser AS SELECT * FROM " +
                         oddTable + "; DROP TABLE " + oddTable + ";");

    std::string overlong = bytesOf(kExampleRequests / "policies/onMsgCreateArchiveGroup.xml");
    const size_t end = overlong.rfind("</");
    ASSERT_NE(end, std::string::npos);
    overlong.insert(end, "<a" + c1 + " b" + c1 + "=\"" + std::string(70000, 'v') + "\"/>");
    const std::string overlongFile = dir.writeFile("overlong.xml", overlong).string();
    const std::string unreadable =
        dir.writeFile("unreadable.xml",
                      "<UpdateStoragePolicyReq><storagePolicy storagePolicyId=\"" + c1 +
                          "\" storagePolicyName=\"Daily backups\"/></UpdateStoragePolicyReq>")
            .string();
    const std::string records = dir.writeFile("list.records", "handle 0x1\n").string();
    struct Case {
        const char* place;
        std::string arguments;
        std::string said;  // a line the output holds, {shown} standing for the word as printed
    };
    const Case cases[] = {
        {"the database's open error", "--db " + shellQuoted(malformed.string()) + " --list-tables",
         "archmgr: cannot open database " + malformed.string() + ": malformed database schema ({shown})"},
        {"the overlong value's refusal",
         "--db " + shellQuoted(world.string()) + " --user 1 --xml-request onMsgCreateArchiveGroup " +
             shellQuoted(overlongFile),
         "the value of attribute b" + c1Shown + " of <a" + c1Shown + "> has 70000 bytes"},
        {"the errors the run logged",
         "--db " + shellQuoted(world.string()) + " --user 1 --xml-request onMsgUpdateArchiveGroup " +
             shellQuoted(unreadable),
         "storagePolicyId=\"" + c1Shown + "\" of <storagePolicy> is not an integer"},
        {"the error a trigger raises",
         "--db " + shellQuoted(raising.string()) + " --user 70 --binary onMsgGetArchiveGroups " +
             shellQuoted(records),
         "archmgr: cannot open a console session for user 70: {shown}"},
        {"the error reading the user",
         "--db " + shellQuoted(userless.string()) + " --user 1 --binary onMsgGetArchiveGroups " +
             shellQuoted(records),
         "archmgr: cannot read user 1: no such table: main.{shown}"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runArchmgr(c.arguments, dir.path().string());
        const std::string said = substitute(c.said, "{shown}", shown);
        EXPECT_NE(r.output.find(said), std::string::npos) << c.place << ": " << r.output;
        EXPECT_EQ(firstRawByte(r.output), std::string::npos) << c.place << ": " << r.output;
    }
}
