// archmgr: loads libarchmgr.so as the event-manager service does and drives it.
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "../core/HostEntry.h"
#include "Answers.h"
#include "ConsoleSession.h"
#include "EntryPoints.h"
#include "EnvironmentSettings.h"
#include "HandlerList.h"
#include "InputFiles.h"
#include "LibraryFile.h"
#include "ProgramFiles.h"
#include "RequestList.h"
#include "RequestUser.h"
#include "SessionRun.h"
#include "Usage.h"
#include "XmlPrettyPrint.h"
#include "XmlWellFormed.h"
#include "db/DbConnection.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"
#include "host/envelope/WrittenNumber.h"
#include "host/log/EvDebug.h"
#include "host/log/EvLogCapture.h"
#include "host/log/PrintedLine.h"
#include "host/settings/TWPlatformInfo.h"
#include "xml/XMLDecoder.h"

namespace {

constexpr int kFailed = exitstatus::kFailed;
constexpr int kUsage = exitstatus::kUsage;

// Ranges of the numbers the library's entry points take; a number outside is refused, never cut.
struct NumberRange {
    const char* name;
    long long min;
    unsigned long long max;
};
constexpr NumberRange kU32{"0 to 4294967295", 0, UINT32_MAX};
constexpr NumberRange kI32{"-2147483648 to 2147483647", INT32_MIN, INT32_MAX};
constexpr NumberRange kI64{"-9223372036854775808 to 9223372036854775807", LLONG_MIN, LLONG_MAX};
constexpr NumberRange kU64{"0 to 18446744073709551615", 0, ULLONG_MAX};
// The message ids of an audit record: the library keeps them in 32 signed bits and stores them unsigned, so
// only these are the same number in both.
constexpr NumberRange kAuditMessageId{"0 to 2147483647", 0, INT32_MAX};
// The users the library keeps whole on every path: 0 is nobody, and the handlers keep a user id in 32
// signed bits.
constexpr NumberRange kUserId{"1 to 2147483647", 1, INT32_MAX};

// "", or what is wrong when `text` is no number within `range` (given for `what`).
std::string numberMistake(const char* what, const std::string& text, const NumberRange& range,
                          unsigned long long& bits) {
    switch (readWrittenNumber(text, range.min, range.max, bits)) {
        case WrittenNumber::kOk:
            return "";
        case WrittenNumber::kNotANumber:
            return std::string(what) + " takes a number, not " + text;
        case WrittenNumber::kOutOfRange:
            return std::string(what) + " takes a number from " + range.name + ", not " + text;
    }
    return "";
}

// A message id, or (when the text is no number) a handler name resolved once the library is loaded.
std::string messageIdMistake(const std::string& text, unsigned long long& id, bool& byName) {
    byName = readWrittenNumber(text, kU64.min, kU64.max, id) == WrittenNumber::kNotANumber;
    return byName ? "" : numberMistake("ID", text, kU64, id);
}

struct Operand {
    const char* name;
    const NumberRange& range;
};
// The numbers of --check-permission and --check-change, and of --write-audit (before its text).
const Operand kPermissionOperands[] = {
    {"USER", kUserId}, {"PERMISSION", kI32}, {"ENTITY-TYPE", kI32}, {"ENTITY-ID", kI64}, {"POLICY-ID", kI64}};
const Operand kAuditOperands[] = {{"USER", kUserId},
                                  {"OPERATION", kAuditMessageId},
                                  {"ENTITY-TYPE", kI32},
                                  {"ENTITY-ID", kI32},
                                  {"PARAMETER", kAuditMessageId}};

// The numeric operands of a command from `first` on, each read in its range into `values` (a 64-bit
// signed value holds every range used here but kU64): "", or what is wrong.
std::string operandMistake(const std::vector<std::string>& command, size_t first,
                           std::span<const Operand> operands, long long* values) {
    size_t i = first;
    for (const Operand& operand : operands) {
        if (i == command.size()) break;
        unsigned long long bits = 0;
        if (std::string mistake = numberMistake(operand.name, command[i], operand.range, bits);
            !mistake.empty())
            return mistake;
        values[i++ - first] = static_cast<long long>(bits);
    }
    return "";
}

void appendTo(void* context, const char* data, size_t size) {
    static_cast<std::string*>(context)->append(data, size);
}

template <typename F>
F entry(void* library, const char* name) {
    auto f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) printLine(stderr, "archmgr: the library has no entry point {}", name);
    return f;
}

// Runs each statement of the text on the thread's connection and prints the rows it returns.
int runSql(const std::string& sql) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) {
        printLine(stderr, "archmgr: {}", error);
        return kFailed;
    }
    const char* next = sql.c_str();
    while (next && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(conn->handle(), next, -1, &stmt, &tail) != SQLITE_OK) {
            printLine(stderr, "archmgr: SQL error: {}", sqlite3_errmsg(conn->handle()));
            return kFailed;
        }
        next = tail;
        if (!stmt) continue;  // only white space or a comment was left
        if (conn->refusesWrite(stmt)) {
            sqlite3_finalize(stmt);
            printLine(stderr, "archmgr: SQL error: {}", sqlite3_errstr(SQLITE_READONLY));
            return kFailed;
        }
        const int columns = sqlite3_column_count(stmt);
        bool header = false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string line;
            if (!header) {
                for (int c = 0; c < columns; ++c)
                    line += std::string(c ? " | " : "") + sqlite3_column_name(stmt, c);
                printLine(stdout, "{}", line);
                line.clear();
                header = true;
            }
            for (int c = 0; c < columns; ++c) {
                const unsigned char* v = sqlite3_column_text(stmt, c);
                line += std::string(c ? " | " : "") + (v ? reinterpret_cast<const char*>(v) : "NULL");
            }
            // A value's line feeds are escaped with the rest: a row is one line.
            printLine(stdout, "{}", line);
        }
        if (columns > 0 && !header) printLine(stdout, "(no rows)");
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            printLine(stderr, "archmgr: SQL error: {}", sqlite3_errmsg(conn->handle()));
            return kFailed;
        }
    }
    return 0;
}

int noSuchHandler(const char* kind, const std::string& handler) {
    printLine(stderr, "archmgr: no {} request handler is named {} (see --list-handlers)", kind, handler);
    return kFailed;
}

// Logs what became of a request to a handler by name and says so when it was not answered.
bool handlerAnswered(const char* logTag, const char* kind, const std::string& handler, int rc) {
    EvDebug().Debug(logTag, "Request to [%s]: %s", handler.c_str(),
                    rc == 1   ? "no such handler"
                    : rc == 0 ? "answered"
                              : "failed");
    if (rc == 1)
        noSuchHandler(kind, handler);
    else if (rc != 0)
        printLine(stderr, "archmgr: the handler {} failed; see Pelgrith.log", handler);
    return rc == 0;
}

int listTables() { return runSql("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); }

// A command and the operands it takes: either number of them.
struct CommandForm {
    const char* name;
    size_t fewest;
    size_t most;
    const char* operands;
    bool sendsRequest;  // in the name of the user the program runs as
};
constexpr CommandForm kCommands[] = {
    {"--list-tables", 0, 0, "", false},
    {"--list-handlers", 0, 0, "", false},
    {"--settings", 0, 0, "", false},
    {"--sql", 1, 1, "FILE", false},
    {"--check-permission", 4, 5, "USER PERMISSION ENTITY-TYPE ENTITY-ID [POLICY-ID]", false},
    {"--check-change", 5, 6, "OPERATION USER PERMISSION ENTITY-TYPE ENTITY-ID [POLICY-ID]", false},
    {"--write-audit", 6, 6, "USER OPERATION ENTITY-TYPE ENTITY-ID PARAMETER TEXT", false},
    {"--xml-request", 2, 4, "HANDLER FILE [FIRST SECOND]", true},
    {"--xml-message", 2, 2, "ID|HANDLER FILE", true},
    {"--binary", 2, 2, "HANDLER FILE", true},
};

struct OptionForm {
    const char* name;
    const char* value;
};
constexpr OptionForm kOptions[] = {
    {"--db", "PATH"}, {"--lib", "PATH"}, {"--user", "ID"}, {"--session", "ID"}, {"--handle", "N"}};

// What the command line asks for.
struct Invocation {
    std::map<std::string, std::string> options;  // by name
    const CommandForm* form = nullptr;
    std::vector<std::string> command;  // the command, then its operands
    bool help = false;

    bool given(const std::string& option) const { return options.count(option) != 0; }
    const std::string& option(const std::string& name) const { return options.at(name); }
};

// "", or the mistake of the command line. Options stand before or after the command, each at most once;
// any other word starting with "--" is the command.
std::string readArguments(int argc, char** argv, Invocation& run) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        const auto option = std::find_if(std::begin(kOptions), std::end(kOptions),
                                         [&](const OptionForm& o) { return word == o.name; });
        if (option != std::end(kOptions)) {
            if (i + 1 == argc) return word + " takes a value: " + word + " " + option->value;
            if (!run.options.emplace(word, argv[++i]).second) return word + " is given twice";
        } else if (word == "--help" && run.command.empty()) {
            run.help = true;
            return "";
        } else if (word == "--request-list") {
            return "--request-list comes alone: archmgr --request-list FILE";
        } else if (word.rfind("--", 0) == 0) {
            const auto form = std::find_if(std::begin(kCommands), std::end(kCommands),
                                           [&](const CommandForm& c) { return word == c.name; });
            if (!run.command.empty()) return "two commands: " + run.command[0] + " and " + word;
            if (form == std::end(kCommands)) return "unknown option " + word;
            run.form = form;
            run.command.push_back(word);
        } else if (run.command.empty()) {
            return "a word before the command: " + word;
        } else {
            run.command.push_back(word);
        }
    }
    if (run.command.empty()) return "no command";
    const size_t operands = run.command.size() - 1;
    if (operands != run.form->fewest && operands != run.form->most)
        return run.command[0] + " takes " + (*run.form->operands ? run.form->operands : "no operand") +
               ", not " + std::to_string(operands) + (operands == 1 ? " operand" : " operands");
    if (!run.given("--db")) return "--db PATH is missing";
    if (run.form->sendsRequest && !run.given("--user"))
        return run.command[0] + " sends a request: --user ID names the user it comes from";
    return "";
}

// The errors the run logged, shown with an unanswered request, whose reason is often only there: the tag
// and text of each as the service log has them (secrets masked, cut at its bound), escaped as every line.
void printLoggedErrors(const EvLogCapture& capture) {
    bool first = true;
    for (const EvLogRecord& record : capture.records()) {
        if (record.severity != EvLogSeverity::Error) continue;
        if (first) printLine(stdout, "errors the run logged in Pelgrith.log:");
        first = false;
        printLine(stdout, "  {}: {}", record.tag, record.text);
    }
}

// What a run does not do for a user that is not in the database; nullptr for a command that acts as nobody.
const char* unknownUserConsequence(const Invocation& run) {
    if (run.form->sendsRequest) return "no request comes from it";
    if (run.command[0] == "--check-change") return "no change of it is tested and alerted";
    if (run.command[0] == "--write-audit") return "no audit record is written in its name";
    return nullptr;
}

// The same for a new database, which has no users: the permission test, which answers "refused" for a user
// that a database lacks, would make the database first.
const char* newDatabaseUserConsequence(const Invocation& run) {
    if (run.command[0] == "--check-permission") return "no permission of it is tested";
    return unknownUserConsequence(run);
}

// The user of that id, when the database has one: a run acts only as a user that exists. Else the exit
// status, with the reason said (the id named), before the run writes anything.
int lookUpKnownUser(unsigned long long id, const std::string& db, const char* consequence,
                    RequestUser& found) {
    std::string why;
    if (lookUpRequestUser(static_cast<uint32_t>(id), found, why) != 0) {
        printLine(stderr, "archmgr: cannot read user {}: {}", id, why);
        return kFailed;
    }
    if (found.known) return 0;
    printLine(stderr, "archmgr: there is no user {} in {}: {}", id, db, consequence);
    return kUsage;
}

int runOnce(int argc, char** argv) {
    if (int status = 0; runRequestList(argc, argv, status)) return status;
    Invocation args;
    if (const std::string mistake = readArguments(argc, argv, args); !mistake.empty())
        return wrongUsage(mistake);
    if (args.help) {
        printUsage(stdout);
        return 0;
    }
    const std::vector<std::string>& command = args.command;
    const std::string& cmd = command[0];
    const std::string& db = args.option("--db");

    // Numbers are read before anything is opened: wrong usage changes nothing.
    unsigned long long user = 0, session = 0, handle = 0;
    std::string mistake;
    for (const auto& [name, target, range] :
         {std::tuple{"--user", &user, &kUserId}, std::tuple{"--session", &session, &kU32},
          std::tuple{"--handle", &handle, &kU64}})
        if (mistake.empty() && args.given(name))
            mistake = numberMistake(name, args.option(name), *range, *target);
    long long v[5] = {0, 0, 0, 0, 0};
    unsigned long long messageId = 0;
    bool messageByName = false;
    if (mistake.empty())
        mistake = cmd == "--check-permission" ? operandMistake(command, 1, kPermissionOperands, v)
                  : cmd == "--check-change"   ? operandMistake(command, 2, kPermissionOperands, v)
                  : cmd == "--write-audit"    ? operandMistake(command, 1, kAuditOperands, v)
                  : cmd == "--xml-message"    ? messageIdMistake(command[1], messageId, messageByName)
                                              : "";
    // A handler of the numbered form takes two numbers after its file.
    unsigned long long numbers[2] = {0, 0};
    if (mistake.empty() && cmd == "--xml-request" && command.size() == 5) {
        mistake = numberMistake("FIRST", command[3], kU32, numbers[0]);
        if (mistake.empty()) mistake = numberMistake("SECOND", command[4], kU32, numbers[1]);
    }
    if (!mistake.empty()) return wrongUsage(mistake);
    if (mistake = environmentSettingMistake(); !mistake.empty()) {
        printLine(stderr, "archmgr: {}", mistake);
        return kUsage;
    }

    // Whatever the run reads is read, and every handler it names looked up, before the database is opened:
    // a run that cannot run creates no database and changes none.
    const bool readsFile = cmd == "--sql" || args.form->sendsRequest;
    const std::string& fileName = command[readsFile ? (cmd == "--sql" ? 1 : 2) : 0];
    std::string input;
    std::string why;
    if (readsFile) {
        const char* kind = cmd == "--sql"      ? "an SQL file"
                           : cmd == "--binary" ? "a record list"
                                               : "a request file";
        if (why = readInputFile(fileName, kind, input); !why.empty()) {
            printLine(stderr, "archmgr: cannot read {}: {}", fileName, why);
            return kFailed;
        }
    }
    if (cmd == "--xml-request") {
        // The library refuses such a request unread; the host's own readings of the text (whether it is
        // well-formed, the user it writes in) would cost a multiple of a long value's size first, and many
        // times the text's size for elements nested millions deep or an element of millions of attributes.
        if (XMLDecoder::checkValues(input, &why) != 0) {
            printLine(stderr, "archmgr: {} is beyond what a request may carry, so it is not sent: {}",
                      fileName, why);
            return kFailed;
        }
        if (!isWellFormedXml(input, why)) {
            printLine(stderr, "archmgr: {} is not well-formed XML, so it is not sent: {}", fileName, why);
            return kFailed;
        }
    }

    // --lib names a file, as --db does: the loader would search its own folders for a bare name, and the
    // file checked must be the file loaded.
    std::string lib = args.given("--lib") ? args.option("--lib") : defaultLibraryPath();
    if (lib.find('/') == std::string::npos) lib = "./" + lib;
    if (const std::string refusal = libraryRefusal(lib, kEntryPoints); !refusal.empty()) {
        printLine(stderr, "archmgr: {}", refusal);
        return kFailed;
    }
    void* library = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // The loader's reason names the file too.
        printLine(stderr, "archmgr: cannot load {}: {}", lib, dlerror());
        return kFailed;
    }
    std::string handlers;
    if (args.form->sendsRequest) {
        auto list = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_list_handlers");
        if (!list) return kFailed;
        list(&appendTo, &handlers);
    }
    MessageInfo info;
    info.setRequestHandle(static_cast<uint64_t>(handle));
    const bool sessionHandler = cmd == "--binary" && handlerListed(handlers, "session", command[1]);
    const SessionFile sessionFile{fileName, input, info.requestHandle()};
    if (sessionHandler && !readSessionMessages(sessionFile)) return kFailed;
    if (cmd == "--binary" && !sessionHandler) {
        if (parseRecordList(input, info, why) != 0) {
            printLine(stderr, "archmgr: {}: {}", fileName, why);
            return kFailed;
        }
        if (!handlerListed(handlers, "binary", command[1])) return noSuchHandler("binary", command[1]);
    }
    if (cmd == "--xml-request" && !handlerListed(handlers, "xml", command[1]))
        return noSuchHandler("XML", command[1]);
    bool unrouted = false;
    if (cmd == "--xml-message" && messageByName && !messageIdOfHandler(handlers, command[1], messageId)) {
        unrouted = handlerListed(handlers, "unrouted", command[1]);
        if (!unrouted) {
            printLine(stderr, "archmgr: no XML-bodied message handler is named {} (see --list-handlers)",
                      command[1]);
            return kFailed;
        }
    }
    if (cmd == "--xml-message" && !messageByName && !messageIdRouted(handlers, messageId)) {
        char hexId[24];
        std::snprintf(hexId, sizeof hexId, "0x%llx", messageId);
        printLine(stderr,
                  "archmgr: no XML-bodied message handler is routed from message id {} (see --list-handlers)",
                  hexId);
        return kFailed;
    }
    // A run acts only as a user of the database, and a new database has none.
    const char* unknownUser = unknownUserConsequence(args);
    const char* newDatabaseUser = newDatabaseUserConsequence(args);
    const unsigned long long actor = args.form->sendsRequest ? user : static_cast<unsigned long long>(v[0]);
    if (newDatabaseUser && archdb::databaseIsNew(db)) {
        printLine(stderr, "archmgr: there is no user {} in {}, a new database: {}", actor, db,
                  newDatabaseUser);
        return kUsage;
    }

    auto open = entry<int (*)(const char*, char*, size_t)>(library, "archmgr_open_database");
    if (!open) return kFailed;
    char error[1024] = "";
    if (open(db.c_str(), error, sizeof error) != 0) {
        printLine(stderr, "archmgr: cannot open database {}: {}", db, error);
        return kFailed;
    }
    // The library reads the database's number settings as it handles a request: one that does not read is
    // said and refused here, as a mistaken setting of the environment is, rather than replaced unsaid.
    if (args.form->sendsRequest)
        if (const std::string mistake = TWPlatformInfo().numberSettingMistake(); !mistake.empty()) {
            printLine(stderr, "archmgr: {} in {}", mistake, db);
            return kUsage;
        }
    // Refused before the run writes anything: no console session is opened, no record or alert written,
    // for a user that is not there.
    RequestUser runAs;
    if (unknownUser)
        if (const int status = lookUpKnownUser(actor, db, unknownUser, runAs); status != 0) return status;

    if (cmd == "--list-tables") return listTables();
    if (cmd == "--sql") return runSql(input);
    if (cmd == "--list-handlers") {
        auto list = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_list_handlers");
        if (!list) return kFailed;
        std::string text;
        list(&appendTo, &text);
        printLines(stdout, text.empty() ? "(no handler is built yet)\n" : text);
        return 0;
    }
    if (cmd == "--settings") {
        auto print = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_print_settings");
        if (!print) return kFailed;
        std::string text;
        print(&appendTo, &text);
        printLines(stdout, text);
        return 0;
    }
    if (cmd == "--check-permission") {
        auto check = entry<int (*)(unsigned, int, int, long long, long long, archmgr_sink, void*)>(
            library, "archmgr_check_permission");
        if (!check) return kFailed;
        std::string reason;
        const int allowed = check(static_cast<unsigned>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                  v[3], v[4], &appendTo, &reason);
        if (allowed < 0) {
            printLine(stderr, "archmgr: the permission test failed");
            return kFailed;
        }
        printLine(stdout, "{}", allowed ? "allowed" : "refused: " + reason);
        return allowed ? exitstatus::kAnswered : exitstatus::kRefused;
    }

    if (cmd == "--check-change") {
        auto check =
            entry<int (*)(const char*, unsigned, int, int, long long, long long, archmgr_sink, void*)>(
                library, "archmgr_check_change");
        if (!check) return kFailed;
        std::string response;
        const int allowed = check(command[1].c_str(), static_cast<unsigned>(v[0]), static_cast<int>(v[1]),
                                  static_cast<int>(v[2]), v[3], v[4], &appendTo, &response);
        if (allowed < 0) {
            printLine(stderr, "archmgr: the permission test failed");
            return kFailed;
        }
        printLines(stdout, allowed ? "allowed\n" : "refused\n" + prettyXml(response));
        return allowed ? exitstatus::kAnswered : exitstatus::kRefused;
    }
    if (cmd == "--write-audit") {
        auto write =
            entry<long long (*)(unsigned, int, int, int, int, const char*)>(library, "archmgr_write_audit");
        if (!write) return kFailed;
        const long long id =
            write(static_cast<unsigned>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                  static_cast<int>(v[3]), static_cast<int>(v[4]), command[6].c_str());
        if (id < 0) {
            printLine(stderr, "archmgr: no audit record was written");
            return kFailed;
        }
        printLine(stdout, "audit record {} written", id);
        return 0;
    }

    info.userId = runAs.id;
    info.userName = runAs.name;
    if (!args.given("--session") && cmd != "--xml-request") {
        ConsoleSession open;
        if (openConsoleSessionOf(runAs.id, open, why) != 0) {
            printLine(stderr, "archmgr: cannot open a console session for user {}: {}", runAs.id, why);
            return kFailed;
        }
        session = open.id;
        if (open.opened) printLine(stdout, "(console session {} opened for user {})", open.id, runAs.id);
    }
    info.browserSessionId = static_cast<uint32_t>(session);
    const EvLogCapture logged;

    if (cmd == "--xml-request") {
        auto run =
            entry<int (*)(const char*, unsigned long, unsigned long, const char*, archmgr_sink, void*, int*)>(
                library, "archmgr_run_xml_request_with_numbers");
        if (!run) return kFailed;
        // What is sent is the file with the user in its header: a file within the bound may no longer be.
        // The library would refuse it too, but only after reading it through, at many times its size.
        size_t sentBytes = 0;
        switch (writeRequestUser(input, runAs, kMaxInputFileBytes, sentBytes, why)) {
            case RequestUserResult::kWritten:
                break;
            case RequestUserResult::kNotWellFormed:
                printLine(stderr, "archmgr: {} is not well-formed XML, so it is not sent: {}", fileName, why);
                return kFailed;
            case RequestUserResult::kValueTooLong:
                printLine(stderr, "archmgr: {} is not sent: once its user is written into its header, {}",
                          fileName, why);
                return kFailed;
            case RequestUserResult::kTooLong:
                printLine(
                    stderr,
                    "archmgr: {} has {} bytes once the user is written into its header, more than the {} "
                    "bytes a request may have, so it is not sent",
                    fileName, sentBytes, kMaxInputFileBytes);
                return kFailed;
            case RequestUserResult::kGrowsTooMuch:
                printLine(stderr, "archmgr: {} has {} bytes, so it is not sent", fileName, why);
                return kFailed;
        }
        std::string response;
        int handled = 0;
        const int rc =
            run(command[1].c_str(), numbers[0], numbers[1], input.c_str(), &appendTo, &response, &handled);
        // A handler of the form without a result (2), or whose result is false in every case (3), is judged
        // by its answer alone.
        const char* result = xmlHandlerResultText(handled);
        if (!handlerAnswered("archmgr::xmlRequest", "XML", command[1], rc)) return kFailed;
        // A handler that could not read the request leaves it as it came: it is not shown back, as it may
        // hold secrets.
        if (response.empty() || response == input) {
            printLine(stdout, "handler result: {}", result);
            printLine(stdout, "(no answer: the handler did not answer the request; see Pelgrith.log)");
            printLoggedErrors(logged);
            return exitstatus::kUnanswered;
        }
        printLine(stdout, "handler result: {}", result);
        printLines(stdout, prettyXml(response));
        return handled && !xmlAnswerCarriesAnErrorCode(response) ? exitstatus::kAnswered
                                                                 : exitstatus::kRefused;
    }
    if (cmd == "--xml-message") {
        std::string response;
        long long result = 0;
        if (unrouted) {
            // A handler that no message id reaches answers with its own result: 0 for success.
            auto named = entry<long long (*)(const char*, MessageInfo*, const char*, archmgr_sink, void*)>(
                library, "archmgr_handle_named_xml_message");
            if (!named) return kFailed;
            result = named(command[1].c_str(), &info, input.c_str(), &appendTo, &response);
        } else {
            auto send =
                entry<long long (*)(MessageInfo*, unsigned long long, const char*, archmgr_sink, void*)>(
                    library, "archmgr_handle_xml_message");
            if (!send) return kFailed;
            result = send(&info, messageId, input.c_str(), &appendTo, &response);
        }
        EvDebug().Debug("archmgr::xmlMessage",
                        "Message [0x%llx] of user [%u]: dispatcher result [%lld], %zu bytes back", messageId,
                        info.userId, result, response.size());
        if (result < -1) {
            printLine(stderr, "archmgr: the message failed; see Pelgrith.log");
            return kFailed;
        }
        // A handler that could not read the message leaves its text as it came: it is not shown back, as it
        // may hold secrets.
        if (response.empty() || response == input) {
            printLine(stdout, "dispatcher result: {}", result);
            printLine(
                stdout, "{}",
                response.empty()
                    ? "(empty text: nothing to send)"
                    : "(no answer: the handler did not answer the message; its text is not shown back)");
            printLoggedErrors(logged);
            return exitstatus::kUnanswered;
        }
        printLine(stdout, "dispatcher result: {}", result);
        printLines(stdout, prettyXml(response));
        return result == 0 && !xmlAnswerCarriesAnError(response) ? exitstatus::kAnswered
                                                                 : exitstatus::kRefused;
    }
    // --binary
    if (sessionHandler)
        return runSessionMessages(library, command[1], sessionFile,
                                  {runAs.id, runAs.name, info.browserSessionId});
    auto run = entry<int (*)(const char*, MessageInfo*, long long*)>(library, "archmgr_run_binary_message");
    if (!run) return kFailed;
    long long result = 0;
    const int rc = run(command[1].c_str(), &info, &result);
    if (!handlerAnswered("archmgr::binary", "binary", command[1], rc)) return kFailed;
    std::string replies;
    if (!describeReplies(info.socket.received(), replies)) {
        printLine(stderr, "archmgr: the replies do not decode: {}", replies);
        return kFailed;
    }
    const std::vector<unsigned char>& sent = info.socket.received();
    printLine(stdout, "handler result: {} ({})", result, binaryResultMeaning(result, !sent.empty()));
    if (sent.empty()) {
        printLine(stdout, "(no reply was sent: {})", whyNothingWasAnswered(info.browserSessionId));
        printLoggedErrors(logged);
        return exitstatus::kUnanswered;
    }
    printLines(stdout, replies);
    return repliesCarryAnError(sent) ? exitstatus::kRefused : exitstatus::kAnswered;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = runOnce(argc, argv);
    const archdb::ReadOnlyRefusal refusal = archdb::writeRefusedAsReadOnly();
    if (refusal == archdb::ReadOnlyRefusal::kNone) return status;
    // Said last, after what a handler answered to the refused write; the reason is otherwise only logged.
    std::fflush(stdout);
    const std::string db = archdb::databasePath();
    if (refusal == archdb::ReadOnlyRefusal::kFolder) {
        // The folder of the file the path leads to, where SQLite writes: not that of a link to it.
        const std::string folder = std::filesystem::path(archdb::databaseFile()).parent_path().string();
        printLine(
            stderr,
            "archmgr: the folder {} of the database {} is not writable for this user, and a change writes "
            "its files there, so the run's change was not made",
            folder.empty() ? "." : folder, db);
    } else {
        printLine(stderr,
                  "archmgr: the database {} is read-only for this user, so the run's change was not made",
                  db);
    }
    return kFailed;
}
