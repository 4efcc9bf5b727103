/*
 * Turns example request files into archmgr command lines, each on its own temporary copy of the
 * example world, sends a batch of them through one program start, and reports what each run
 * changed. prepareRequestFile picks the request kind from the file's folder and extension and
 * builds the arguments. runExamples snapshots every table and the stored-state breaks before the
 * batch, runs the listed commands through runArchmgrList, then reads the logs, an optional state
 * query and the tables again, sorting changed tables into audit, alert or other.
 * runExamplesOfSuite and runEditedExamples limit a batch to the tests this gtest process runs and
 * keep each outcome at its run's index.
 */
#include "ExampleRuns.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>
#include <system_error>

#include "ExampleWorld.h"
#include "StoredState.h"
#include "core/XmlMsgRoutes.h"
#include "db/DbConnection.h"

namespace fs = std::filesystem;

namespace {

// The kind of request a file is, by the folder it sits in and its form.
struct KindRule {
    std::string_view folder;
    std::string_view extension;
    RequestKind kind;
};
// A file matches a rule only when its folder is its sole directory component. "queries" takes both
// .xml and .records files, with different kinds, and no folder and extension pair repeats, so
// find_if's first match is the only one.
constexpr KindRule kKindRules[] = {
    {"controls", ".xml", RequestKind::kXmlMessage},   {"queries", ".xml", RequestKind::kXmlMessage},
    {"queries", ".records", RequestKind::kBinary},    {"configuration", ".records", RequestKind::kBinary},
    {"operations", ".xml", RequestKind::kXmlRequest}, {"policies", ".xml", RequestKind::kXmlRequest},
    {"copies", ".xml", RequestKind::kXmlRequest},
};

// Linear search over the routes; 0 means no route names the handler, and prepareRequestFile reads
// 0 as "not routed".
uint64_t routedMessageId(const std::string& handler) {
    for (const XmlMsgRoute& route : xmlMsgRoutes())
        if (handler == route.handlerName) return route.messageId;
    return 0;
}

// A handler that no message id reaches, which the host sends by its name.
bool sentByName(const std::string& handler) {
    for (const NamedXmlMsgHandler& h : unroutedXmlMsgHandlers())
        if (handler == h.handlerName) return true;
    return false;
}

const std::vector<std::string> kRecordTables = {"EvAuditRecords", "EvAuditParams", "EvAuditArguments"};
const std::string kAlertTable = "EvAlerts";

// Every table's rows as one text each, by table name; empty when the database does not open.
std::map<std::string, std::string> tableContents(const fs::path& db) {
    std::map<std::string, std::string> tables;
    sqlite3* connection = nullptr;
    // sqlite3_close runs even on a failed open, because SQLite may still have allocated a handle;
    // closing a null handle does nothing.
    if (sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return tables;
    }
    std::vector<std::string> names;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                           -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // Finalizing a null statement is a no-op, so this also holds when the prepare above failed.
    sqlite3_finalize(statement);
    for (const std::string& name : names) {
        // operator[] creates the entry first, so every listed table appears, with "" when empty or
        // "(unreadable)" when its SELECT does not prepare.
        std::string& text = tables[name];
        if (sqlite3_prepare_v2(connection, ("SELECT * FROM \"" + name + "\" ORDER BY rowid").c_str(), -1,
                               &statement, nullptr) != SQLITE_OK) {
            text = "(unreadable)";
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0, n = sqlite3_column_count(statement); i < n; ++i) {
                const unsigned char* value = sqlite3_column_text(statement, i);
                text += value ? reinterpret_cast<const char*>(value) : "NULL";
                text += '\x1f';
            }
            text += '\n';
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return tables;
}

}  // namespace

// Opens read-write and registers the name collation before any statement runs. sqlite3_exec runs
// the semicolon-separated statements in order and stops at the first error, leaving the earlier
// ones applied. Returns "" on success.
std::string runStatements(const fs::path& db, const std::string& sql) {
    sqlite3* connection = nullptr;
    std::string error;
    if (sqlite3_open(db.c_str(), &connection) != SQLITE_OK) {
        error = "the database does not open";
    } else if (archdb::registerNameCollation(connection) != SQLITE_OK) {
        // Writes of keyed name columns need the layer's comparison key.
        error = "the name comparison does not register";
    } else {
        char* message = nullptr;
        if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : "the statements failed";
        sqlite3_free(message);
    }
    sqlite3_close(connection);
    return error;
}

// Read-only. The callback appends each row as its values joined by "|", with NULL as empty and a
// newline after each row. The rows of several statements are concatenated, as kRecordedLines
// needs. On an error, rows already read are replaced by the message.
std::string queryRows(const fs::path& db, const std::string& sql) {
    sqlite3* connection = nullptr;
    std::string rows = "the database does not open";
    if (sqlite3_open_v2(db.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        rows.clear();
        char* message = nullptr;
        auto addRow = [](void* out, int columns, char** values, char**) {
            std::string& text = *static_cast<std::string*>(out);
            for (int i = 0; i < columns; ++i)
                text += (i ? "|" : "") + std::string(values[i] ? values[i] : "");
            text += "\n";
            // Returning nonzero would make sqlite3_exec abort the query.
            return 0;
        };
        if (sqlite3_exec(connection, sql.c_str(), addRow, &rows, &message) != SQLITE_OK)
            rows = std::string("the query failed: ") + (message ? message : "");
        sqlite3_free(message);
    }
    sqlite3_close(connection);
    return rows;
}

// For "controls/onMsgFoo.variant.xml", folder is "controls", handler "onMsgFoo" (text before the
// first dot) and extension ".xml", which gives kXmlMessage.
PreparedRequest prepareRequestFile(const fs::path& root, const fs::path& relative, const std::string& user,
                                   const std::string& text) {
    PreparedRequest prepared;
    const std::string folder = relative.begin()->string();
    // "onMsgX.xml", or "onMsgX.variant.xml" for a further example of the same handler.
    const std::string fileName = relative.filename().string();
    const std::string handler = fileName.substr(0, fileName.find('.'));
    const std::string extension = relative.extension().string();
    const auto rule = std::find_if(std::begin(kKindRules), std::end(kKindRules), [&](const KindRule& r) {
        // The parent_path check rejects nested files: "controls/sub/onMsgFoo.xml" matches no rule.
        return r.folder == folder && r.extension == extension && relative.parent_path() == folder;
    });
    if (rule == std::end(kKindRules)) {
        prepared.verdict = "no rule makes a request of " + relative.string();
        return prepared;
    }
    prepared.kind = rule->kind;

    // The PreparedRequest owns its TempFolder, so the copied database lives exactly as long as the
    // struct.
    prepared.run = std::make_unique<TempFolder>();
    prepared.db = prepared.run->path() / "archmgr.db";
    // copyExampleWorld fills the verdict on failure; the kind is already set, but the arguments
    // stay empty.
    if (!copyExampleWorld(prepared.db, prepared.verdict)) return prepared;

    // Each user of the world has an open console session of its own, 1x for user x.
    std::string& arguments = prepared.arguments;
    // For user "3" this gives "--db '<path>' --user 3 --session 13 ", and the trailing space
    // separates the request option that follows.
    arguments = "--db " + shellQuoted(prepared.db.string()) + " --user " + user + " --session 1" + user + " ";
    // A replaced text is sent from the run's folder, under the file's own relative name.
    fs::path source = root / relative;
    // The replaced text is written in binary under the run folder, mirroring the relative path, so
    // the handler still sees the file's own name.
    if (!text.empty()) {
        source = prepared.run->path() / "request" / relative;
        fs::create_directories(source.parent_path());
        std::ofstream(source, std::ios::binary) << text;
    }
    const std::string file = shellQuoted(source.string());
    switch (rule->kind) {
        case RequestKind::kXmlRequest:
            arguments += "--xml-request " + handler + " " + file;
            break;
        case RequestKind::kXmlMessage: {
            // A routed id comes first; without one, a handler sent by name goes by its name;
            // otherwise no request is made. Id 4660 is written "0x1234", and 24 bytes fit "0x", 16
            // hex digits and the terminator.
            const uint64_t id = routedMessageId(handler);
            if (id == 0 && sentByName(handler)) {
                arguments += "--xml-message " + handler + " " + file;
                break;
            }
            if (id == 0) {
                prepared.verdict = "no XML-bodied message id is routed to " + handler;
                return prepared;
            }
            char hex[24];
            std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(id));
            arguments += std::string("--xml-message ") + hex + " " + file;
            break;
        }
        case RequestKind::kBinary:
            arguments += "--binary " + handler + " " + file;
            break;
    }
    return prepared;
}

// should_run reflects both the gtest filter and the shard, so each shard collects only its own
// tests of the suite.
std::set<std::string> testsThisProcessRuns(const std::string& suite) {
    std::set<std::string> selected;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& tests = *unit.GetTestSuite(i);
        if (tests.name() != suite) continue;
        for (int j = 0; j < tests.total_test_count(); ++j)
            if (tests.GetTestInfo(j)->should_run()) selected.insert(tests.GetTestInfo(j)->name());
    }
    return selected;
}

// names and runs are parallel, so names needs at least runs.size() entries. Each outcome starts
// with a "not sent" verdict, and outcomes from runExamples, one per sent run in order, go back
// through sentIndexes.
std::vector<ExampleOutcome> runExamplesOfSuite(const std::string& suite,
                                               const std::vector<std::string>& names,
                                               const std::vector<ExampleRun>& runs) {
    const std::set<std::string> selected = testsThisProcessRuns(suite);
    std::vector<ExampleRun> sent;
    std::vector<size_t> sentIndexes;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!selected.count(names[i])) continue;
        sent.push_back(runs[i]);
        sentIndexes.push_back(i);
    }
    std::vector<ExampleOutcome> outcomes(runs.size());
    for (ExampleOutcome& outcome : outcomes) outcome.verdict = "not sent: this process does not run its test";
    std::vector<ExampleOutcome> answered = runExamples(sent);
    for (size_t k = 0; k < sentIndexes.size(); ++k) outcomes[sentIndexes[k]] = std::move(answered[k]);
    return outcomes;
}

// Each run is named "test/caseName", the form the suite's test names must have to be selected.
std::vector<ExampleOutcome> runEditedExamples(const std::string& suite, const std::string& test,
                                              const std::vector<EditedExample>& cases) {
    std::vector<ExampleRun> runs;
    std::vector<std::string> names;
    for (const EditedExample& c : cases) {
        names.push_back(test + "/" + c.name);
        ExampleRun& run = runs.emplace_back();
        run.file = c.example;
        run.user = c.user;
        // When an edit misses, edited returns "", and prepareRequestFile then sends the unedited
        // file; expectEditedExample's first assertion catches this.
        run.text = edited(exampleText(c.example), c.edits);
        run.worldSql = c.setup;
        run.stateSql = c.state;
    }
    return runExamplesOfSuite(suite, names, runs);
}

// The ASSERTs stop the test when an edit misses or the run was not sent, so the checks below only
// see sent outcomes. An empty answerHas is always found.
void expectEditedExample(const EditedExample& c, const ExampleOutcome& outcome) {
    ASSERT_TRUE(c.edits.empty() || !edited(exampleText(c.example), c.edits).empty())
        << "an edit does not match " << c.example;
    ASSERT_EQ(outcome.verdict, "");
    EXPECT_EQ(outcome.run.exitCode, c.exit) << outcome.run.output << outcome.run.errors;
    EXPECT_NE(outcome.run.output.find(c.answerHas), std::string::npos) << c.answerHas << "\n"
                                                                       << outcome.run.output;
    EXPECT_EQ(outcome.state, c.expected) << outcome.run.output;
    EXPECT_EQ(outcome.brokenState, "") << outcome.run.output;
}

// Edits apply in order, each to the text the previous ones left, and only at the first occurrence.
// One miss discards everything and returns "". No edits returns the text unchanged.
std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return "";
        text.replace(at, from.size(), to);
    }
    return text;
}

// Lowest byte first: 0x12345678 gives "78563412", 2 gives "02000000". Each masked byte is at most
// 0xff, so every field is two digits, and 9 bytes hold 8 digits and the terminator.
std::string wordHex(std::uint32_t word) {
    char bytes[9];
    std::snprintf(bytes, sizeof bytes, "%02x%02x%02x%02x", word & 0xffu, (word >> 8) & 0xffu,
                  (word >> 16) & 0xffu, word >> 24);
    return bytes;
}

const char* const kOffsiteCopyRecord =
    "record 4023 hex "
    "02000000020000000200000002000000000000000000000000000000000000000100000001000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000004f66667369746500";

// 21 words (84 bytes), initialized to the listed defaults and then zeros. Each offset picks word
// offset/4, so offset 20 sets word 5; offsets from 0 to 83 address the words. The fixed tail is
// appended after them unchanged.
std::string offsiteCopyRecord(const std::map<int, std::uint32_t>& values) {
    std::uint32_t words[21] = {2, 2, 2, 2, 0, 0, 0, 0, 1, 1};
    for (const auto& [offset, value] : values) words[offset / 4] = value;
    std::string record = "record 4023 hex ";
    for (std::uint32_t word : words) record += wordHex(word);
    return record + "4f66667369746500";
}

std::string dataPathItemRecord(const DataPathItem& item) {
    // Fourteen 32-bit numbers.
    const int fields[14] = {2,
                            item.copyId,
                            item.zorozUdedeId,
                            item.drivePoolId,
                            item.flags,
                            1,
                            item.spareGroupId,
                            item.dataPathId,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0};
    std::string record = "record 8345 hex ";
    // The cast turns a negative int into two's complement, so -1 gives "ffffffff". The result ends
    // in a newline, unlike offsiteCopyRecord.
    for (int field : fields) record += wordHex(static_cast<std::uint32_t>(field));
    return record + "\n";
}

std::string exampleText(const std::string& file) {
    std::ifstream in(kExampleRequests / file, std::ios::binary);
    // A file that does not open leaves the stream failed, and the iterators then yield nothing,
    // hence "". Binary mode keeps the bytes as they are.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> exampleRequestFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code form ends the walk on an error, so a missing folder gives an empty list
    // instead of an exception.
    for (fs::recursive_directory_iterator it(kExampleRequests, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), kExampleRequests);
        // has_parent_path drops top-level files such as expectations.txt. Sorting gives a stable
        // order across runs.
        if (it->is_regular_file() && relative.has_parent_path()) files.push_back(relative.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<ExampleOutcome> runExamples(const std::vector<ExampleRun>& runs) {
    // Sent holds the PreparedRequest, and with it the temp folder and database, until the outcomes
    // have been read.
    struct Sent {
        PreparedRequest request;
        std::map<std::string, std::string> before;
        std::string breaksBefore;
    };
    std::vector<Sent> sent;
    std::vector<ListedRun> listed;
    for (const ExampleRun& run : runs) {
        Sent s{prepareRequestFile(kExampleRequests, run.file, run.user, run.text), {}, ""};
        if (s.request.verdict.empty() && !run.worldSql.empty()) {
            const std::string error = runStatements(s.request.db, run.worldSql);
            if (!error.empty()) s.request.verdict = "the world's statements failed: " + error;
        }
        if (s.request.verdict.empty()) {
            s.before = tableContents(s.request.db);
            s.breaksBefore = storedStateBreaks(s.request.db);
            // Only runs without a verdict are listed, so results line up with them alone. The loop
            // below advances next only for those, on the expectation that runArchmgrList gives one
            // result per entry in order. An environment such as "ARCHMGR_LOG_LEVEL=7" is put in
            // front of the arguments.
            listed.push_back(
                {run.environment.empty() ? s.request.arguments : run.environment + " " + s.request.arguments,
                 s.request.run->path().string()});
        }
        sent.push_back(std::move(s));
    }
    // listDir is the batch's working folder for runArchmgrList. With nothing listed, the program
    // is not started at all.
    TempFolder listDir;
    const std::vector<ProgramRun> results =
        listed.empty() ? std::vector<ProgramRun>() : runArchmgrList(listed, listDir.path().string());

    std::vector<ExampleOutcome> outcomes;
    size_t next = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        Sent& s = sent[i];
        ExampleOutcome& outcome = outcomes.emplace_back();
        outcome.verdict = s.request.verdict;
        if (!outcome.verdict.empty()) continue;
        outcome.run = results[next++];
        std::error_code ec;
        // Every .log file in the run folder is appended, in directory iteration order.
        for (fs::directory_iterator it(s.request.run->path(), ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".log") {
                std::ifstream in(it->path(), std::ios::binary);
                outcome.log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        if (!runs[i].stateSql.empty()) outcome.state = queryRows(s.request.db, runs[i].stateSql);
        // Only breaks absent before the run remain, so a world already broken does not fail the
        // run.
        outcome.brokenState = newBreaks(s.breaksBefore, storedStateBreaks(s.request.db));
        const std::map<std::string, std::string> after = tableContents(s.request.db);
        // Only tables present after the run are compared: a new table counts as changed, and a
        // dropped one is not seen. Audit and alert tables add their full rows to records and set
        // audited or alerted; any other changed table is listed in changed.
        for (const auto& [table, rows] : after) {
            const auto was = s.before.find(table);
            if (was != s.before.end() && was->second == rows) continue;
            if (table == kAlertTable ||
                std::find(kRecordTables.begin(), kRecordTables.end(), table) != kRecordTables.end())
                outcome.records += rows;
            if (table == kAlertTable)
                outcome.alerted = true;
            else if (std::find(kRecordTables.begin(), kRecordTables.end(), table) != kRecordTables.end())
                outcome.audited = true;
            else
                outcome.changed.push_back(table);
        }
    }
    return outcomes;
}

// {"A", "B"} gives "A, B".
std::string joinedNames(const std::vector<std::string>& names) {
    if (names.empty()) return "(none)";
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

const std::map<std::string, Expectation>& exampleExpectations() {
    // Parsed once, on first use; a missing file gives an empty map. A line "controls/x.xml 0
    // EvFoo" means exit 0 and the changed table EvFoo, while "-" stands for no table. A later line
    // for the same file replaces an earlier one.
    static const std::map<std::string, Expectation> expectations = [] {
        std::map<std::string, Expectation> read;
        std::ifstream in(kExampleRequests / "expectations.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string file, table;
            Expectation e;
            words >> file >> e.exit;
            while (words >> table)
                if (table != "-") e.changed.push_back(table);
            read[file] = e;
        }
        return read;
    }();
    return expectations;
}

// An exact match on the relative path, written with '/'.
bool changesWithoutRecord(const std::string& file) {
    static const char* const kWithoutRecord[] = {
        "controls/onMsgUseGlobalAuxCopyPolicy.xml",
        "controls/onMsgUseGlobalPolicy.xml",
        "controls/onMsgSetEntityExtractionList.xml",
        "configuration/onMsgResetSelectedBackups.records",
    };
    return std::find(std::begin(kWithoutRecord), std::end(kWithoutRecord), file) != std::end(kWithoutRecord);
}
