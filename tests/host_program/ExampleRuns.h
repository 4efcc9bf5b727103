// Sending the example requests of examples/requests through the real archmgr program, each on a fresh copy
// of the example world, and telling what each run changed. docs/handlers.md names the rule that turns a
// file into a request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ArchmgrRun.h"
#include "TempFolder.h"

enum class RequestKind { kXmlRequest, kXmlMessage, kBinary };

// A request file made ready to send: the program's arguments on a fresh copy of the world in its own
// folder, or why it cannot be sent.
struct PreparedRequest {
    std::string verdict;  // not "": it is not sent, and this is why
    RequestKind kind = RequestKind::kXmlRequest;
    std::unique_ptr<TempFolder> run;
    std::filesystem::path db;
    std::string arguments;
};

// `relative` (whose folder says what kind of request it is) under `root`, sent as `user` (the session is
// the user's own: 1x for user x, as setup.sql opens them), with `text` instead of the file's when not empty.
PreparedRequest prepareRequestFile(const std::filesystem::path& root, const std::filesystem::path& relative,
                                   const std::string& user = "1", const std::string& text = "");

// The text of an example request file, relative to examples/requests; "" when it cannot be read.
std::string exampleText(const std::string& file);

// The text with each `from` replaced (its first occurrence) by its `to`; "" when one of them is not in it.
std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits);

// A 32-bit value as the records of a record list carry it: in host (little-endian) order, in hex.
std::string wordHex(std::uint32_t word);

// Record 4023 of the copy update examples (configuration/setArchiveGroupCopy.update.records) for copy 2
// ("Offsite") of policy 2, as the example has it; and the same with its 32-bit words at the given byte
// offsets set to the given values: make primary (20), the kind (24: 1 a snapshot copy), active (32), type
// (36), streams (52), encryption given (56), cipher (60), key length (64), the deduplication flag word (76).
extern const char* const kOffsiteCopyRecord;
std::string offsiteCopyRecord(const std::map<int, std::uint32_t>& values);

// One change item of a copy's data paths as the copy request's record 8345 carries it, in a record list:
// zonera 2 and library 1, the rest as given, drive settings 0.
struct DataPathItem {
    int copyId, zorozUdedeId, drivePoolId, flags, spareGroupId, dataPathId;
};
std::string dataPathItemRecord(const DataPathItem& item);

// Runs the statements on the database, which may write names that the library compares; "" or the error.
std::string runStatements(const std::filesystem::path& db, const std::string& sql);

// The rows the query answers on the database, each a line of its values joined by "|"; the error when it
// fails.
std::string queryRows(const std::filesystem::path& db, const std::string& sql);

// Every example request file, relative to examples/requests, in order.
std::vector<std::string> exampleRequestFiles();

// One example sent as a user, its text possibly replaced, on a world that `worldSql` changed first.
struct ExampleRun {
    std::string file;  // relative to examples/requests
    std::string user = "1";
    std::string text;         // when not empty, sent instead of the file's text
    std::string worldSql;     // statements run on the world's copy before the request
    std::string environment;  // NAME=value words set for the run, such as ARCHMGR_LOG_LEVEL=7
    std::string stateSql;     // a query read on the world after the request
};

struct ExampleOutcome {
    std::string verdict;  // not "" when it was not sent, and why
    ProgramRun run;
    std::vector<std::string> changed;  // the tables whose rows the request changed, audit and alerts aside
    bool audited = false;              // it added or changed audit records
    bool alerted = false;              // it added alerts
    std::string log;                   // the service log the run wrote
    std::string records;               // the audit and alert tables' rows after the run
    std::string state;                 // the rows of stateSql after the run, "a|b" lines
    // What the run left broken of the stored state's rule (StoredState.h) that its world did not have
    // broken already, a line each; "" when it broke nothing.
    std::string brokenState;
};

// Sends the runs, all through one start of the program, and compares each world's tables before and after.
std::vector<ExampleOutcome> runExamples(const std::vector<ExampleRun>& runs);

// The names of the tests of `suite` ("Cases/RecordedChanges") that this process runs, as its filter and its
// shard select them. A suite that sends the runs of all its tests by one start of the program sends only
// theirs: every shard would otherwise send every run.
std::set<std::string> testsThisProcessRuns(const std::string& suite);

// runExamples for the runs of such a suite: run i is that of test `names[i]` of `suite`, and is sent when
// this process runs that test. Each outcome comes back at its run's index; one not sent has a verdict that
// says so.
std::vector<ExampleOutcome> runExamplesOfSuite(const std::string& suite,
                                               const std::vector<std::string>& names,
                                               const std::vector<ExampleRun>& runs);

// A case of a table of edited examples: an example request, edited, sent as a user on its own copy of the
// world, which SQL may change first, and what must come of it.
struct EditedExample {
    const char* name;
    const char* example;  // under examples/requests
    const char* user;
    std::vector<std::pair<std::string, std::string>> edits;  // text replaced in the example
    const char* setup;                                       // SQL run on the world before the request
    int exit;
    const char* answerHas;  // a text the answer holds; "" for none
    std::string state;      // SQL read after the request
    std::string expected;   // its rows, "a|b" lines
};

// Every audit parameter with its arguments ("0xid|argument|..."), then every alert's comment: the state to
// read when what matters is what was recorded and alerted.
inline constexpr const char* kRecordedLines =
    "SELECT printf('0x%x', p.messageId) || IFNULL((SELECT group_concat('|' || value, '') FROM (SELECT value "
    "FROM EvAuditArguments a WHERE a.auditId = p.auditId AND a.paramOrder = p.paramOrder ORDER BY "
    "argOrder)), '') FROM EvAuditRecords r JOIN EvAuditParams p ON p.auditId = r.id ORDER BY r.id, "
    "p.paramOrder;"
    "SELECT comment FROM EvAlerts ORDER BY rowid;";

// The outcomes of the cases, case i that of the test `test` + "/" + its name of `suite` (runExamplesOfSuite).
std::vector<ExampleOutcome> runEditedExamples(const std::string& suite, const std::string& test,
                                              const std::vector<EditedExample>& cases);

// Expects of the outcome what the case says, and that the request broke nothing of the stored state's rule.
void expectEditedExample(const EditedExample& c, const ExampleOutcome& outcome);

// "a, b" of the names, or "(none)".
std::string joinedNames(const std::vector<std::string>& names);

// What an example must come to, sent by the administrator on the example world: its exit status and the
// tables whose rows it changes (examples/requests/expectations.txt, one line per example).
struct Expectation {
    int exit = -1;
    std::vector<std::string> changed;
};
const std::map<std::string, Expectation>& exampleExpectations();

// Whether the example is a change whose request writes no audit record of its own: the global aux-copy and
// storage-policy links, the entity-extraction list and the reset of selected backups. Every other change is
// recorded.
bool changesWithoutRecord(const std::string& file);
