// archmgr: loads libarchmgr.so as the event-manager service does and drives it.
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "../core/HostEntry.h"
#include "Answers.h"
#include "ConsoleSession.h"
#include "ProgramFiles.h"
#include "RequestList.h"
#include "RequestUser.h"
#include "SessionRun.h"
#include "XmlPrettyPrint.h"
#include "db/DbConnection.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"
#include "host/log/EvDebug.h"
#include "xml/XMLDecoder.h"

namespace {

constexpr int kFailed = exitstatus::kFailed;
constexpr int kUsage = exitstatus::kUsage;

void usage(FILE* to) {
    std::fprintf(
        to,
        "usage: archmgr --db PATH [--lib PATH] [--user ID] [--session ID] [--handle N] COMMAND\n"
        "       archmgr --help\n"
        "       archmgr --request-list FILE  many runs, one a line of FILE (its arguments), each answer\n"
        "                after a line \"request N exit STATUS stdout BYTES stderr BYTES\"\n"
        "  --db PATH        open or create the embedded database\n"
        "  --lib PATH       the archive manager library (default: libarchmgr.so beside this program, else\n"
        "                   in the lib folder of the prefix it is installed in)\n"
        "  --user ID        the user the program runs as: written into the header of every XML request\n"
        "                   and into the envelope of every message (default 0)\n"
        "  --session ID     the console session of binary and XML-bodied messages (default: an open\n"
        "                   session of the user, opened when the user has none)\n"
        "  --handle N       the request handle of XML-bodied messages; its top 16 bits are the locale\n"
        "commands:\n"
        "  --list-tables                     print the tables of the database\n"
        "  --list-handlers                   print the handlers the library can be asked by name or id\n"
        "  --sql FILE                        run the SQL statements of a file, printing their rows\n"
        "  --settings                        print the configuration switches as the handlers read them\n"
        "  --check-permission USER PERMISSION ENTITY-TYPE ENTITY-ID [POLICY-ID]\n"
        "                                    run the permission test of a change\n"
        "  --check-change OPERATION USER PERMISSION ENTITY-TYPE ENTITY-ID [POLICY-ID]\n"
        "                                    the same as an XML change handler runs it: a refusal is\n"
        "                                    answered and alerted\n"
        "  --write-audit USER OPERATION ENTITY-TYPE ENTITY-ID PARAMETER TEXT\n"
        "                                    write an audit record with one parameter taking the text\n"
        "  --xml-request HANDLER FILE [FIRST SECOND]\n"
        "                                    run an XML request file against an XML request handler (with\n"
        "                                    the two numbers a handler of that form takes before the text)\n"
        "  --xml-message ID|HANDLER FILE     send an XML-bodied message by message id or handler name\n"
        "  --binary HANDLER FILE             send a binary message built from a record list file; to a\n"
        "                                    handler of the policy session, the file's messages (a line\n"
        "                                    \"message\" starts the next) between the session's begin\n"
        "                                    and end\n"
        "Numbers are decimal, or hexadecimal after 0x. Binary replies name each item beside its number.\n"
        "exit status:\n"
        "  0  done; the request was answered without an error (a permission test: allowed)\n"
        "  1  a missing file, an unknown handler, a library that does not load or a database that cannot\n"
        "     be opened\n"
        "  2  wrong usage\n"
        "  3  the request was refused or failed: the answer says why (a permission test: refused)\n"
        "  4  the handler answered nothing; the program says why it may have (a text that comes back\n"
        "     unanswered is not printed back)\n");
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The whole file; a folder or any read error is a failure, never an empty text.
bool readFile(const std::string& path, std::string& text) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (file) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, n);
        if (!std::ferror(file.get())) return true;
    }
    std::fprintf(stderr, "archmgr: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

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

enum class NumberParse { kOk, kNotANumber, kOutOfRange };

NumberParse parseNumber(const char* text, const NumberRange& range, unsigned long long& bits) {
    char* end = nullptr;
    errno = 0;
    // The conversions would skip leading blanks and then take a minus sign as wrapping around.
    if (std::isspace(static_cast<unsigned char>(text[0]))) return NumberParse::kNotANumber;
    if (text[0] == '-') {
        const long long v = std::strtoll(text, &end, 0);
        if (end == text || *end != '\0') return NumberParse::kNotANumber;
        if (errno == ERANGE || v < range.min) return NumberParse::kOutOfRange;
        bits = static_cast<unsigned long long>(v);
        return NumberParse::kOk;
    }
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (end == text || *end != '\0') return NumberParse::kNotANumber;
    if (errno == ERANGE || v > range.max) return NumberParse::kOutOfRange;
    bits = v;
    return NumberParse::kOk;
}

// False, saying what is wrong, when `text` is no number within `range` (given for `what`).
bool readNumber(const char* what, const char* text, const NumberRange& range, unsigned long long& bits) {
    switch (parseNumber(text, range, bits)) {
        case NumberParse::kOk:
            return true;
        case NumberParse::kNotANumber:
            std::fprintf(stderr, "archmgr: %s takes a number, not %s\n", what, text);
            return false;
        case NumberParse::kOutOfRange:
            std::fprintf(stderr, "archmgr: %s takes a number from %s, not %s\n", what, range.name, text);
            return false;
    }
    return false;
}

// A message id, or (when the text is no number) a handler name resolved once the library is loaded.
bool readMessageId(const char* text, unsigned long long& id, bool& byName) {
    byName = parseNumber(text, kU64, id) == NumberParse::kNotANumber;
    return byName || readNumber("ID", text, kU64, id);
}

struct Operand {
    const char* name;
    const NumberRange& range;
};
// The numbers of --check-permission and --check-change, and of --write-audit (before its text).
const Operand kPermissionOperands[] = {
    {"USER", kU32}, {"PERMISSION", kI32}, {"ENTITY-TYPE", kI32}, {"ENTITY-ID", kI64}, {"POLICY-ID", kI64}};
const Operand kAuditOperands[] = {
    {"USER", kU32}, {"OPERATION", kI32}, {"ENTITY-TYPE", kI32}, {"ENTITY-ID", kI32}, {"PARAMETER", kI32}};

// The numeric operands of a command from `first` on, each read in its range into `values` (a 64-bit
// signed value holds every range used here but kU64).
bool parseOperands(const std::vector<std::string>& command, size_t first, std::span<const Operand> operands,
                   long long* values) {
    size_t i = first;
    for (const Operand& operand : operands) {
        if (i == command.size()) break;
        unsigned long long bits = 0;
        if (!readNumber(operand.name, command[i].c_str(), operand.range, bits)) return false;
        values[i++ - first] = static_cast<long long>(bits);
    }
    return true;
}

void appendTo(void* context, const char* data, size_t size) {
    static_cast<std::string*>(context)->append(data, size);
}

template <typename F>
F entry(void* library, const char* name) {
    auto f = reinterpret_cast<F>(dlsym(library, name));
    if (!f) std::fprintf(stderr, "archmgr: the library has no entry point %s\n", name);
    return f;
}

// Runs each statement of the text on the thread's connection and prints the rows it returns.
int runSql(const std::string& sql) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    if (!conn) {
        std::fprintf(stderr, "archmgr: %s\n", error.c_str());
        return kFailed;
    }
    const char* next = sql.c_str();
    while (next && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(conn->handle(), next, -1, &stmt, &tail) != SQLITE_OK) {
            std::fprintf(stderr, "archmgr: SQL error: %s\n", sqlite3_errmsg(conn->handle()));
            return kFailed;
        }
        next = tail;
        if (!stmt) continue;  // only white space or a comment was left
        const int columns = sqlite3_column_count(stmt);
        bool header = false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string line;
            if (!header) {
                for (int c = 0; c < columns; ++c)
                    line += std::string(c ? " | " : "") + sqlite3_column_name(stmt, c);
                std::printf("%s\n", line.c_str());
                line.clear();
                header = true;
            }
            for (int c = 0; c < columns; ++c) {
                const unsigned char* v = sqlite3_column_text(stmt, c);
                line += std::string(c ? " | " : "") + (v ? reinterpret_cast<const char*>(v) : "NULL");
            }
            std::printf("%s\n", line.c_str());
        }
        if (columns > 0 && !header) std::printf("(no rows)\n");
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "archmgr: SQL error: %s\n", sqlite3_errmsg(conn->handle()));
            return kFailed;
        }
    }
    return 0;
}

// Logs what became of a request to a handler by name and says so when it was not answered.
bool handlerAnswered(const char* logTag, const char* kind, const std::string& handler, int rc) {
    EvDebug().Debug(logTag, "Request to [%s]: %s", handler.c_str(),
                    rc == 1   ? "no such handler"
                    : rc == 0 ? "answered"
                              : "failed");
    if (rc == 1)
        std::fprintf(stderr, "archmgr: no %s request handler is named %s (see --list-handlers)\n", kind,
                     handler.c_str());
    else if (rc != 0)
        std::fprintf(stderr, "archmgr: the handler %s failed; see Pelgrith.log\n", handler.c_str());
    return rc == 0;
}

int listTables() { return runSql("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); }

}  // namespace

int main(int argc, char** argv) {
    if (int status = 0; runRequestList(argc, argv, status)) return status;
    std::string db, lib = defaultLibraryPath();
    unsigned long long user = 0, session = 0, handle = 0;
    bool sessionGiven = false;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--help" && command.empty()) {
            usage(stdout);
            return 0;
        } else if (a == "--db" && hasValue) {
            db = argv[++i];
        } else if (a == "--lib" && hasValue) {
            lib = argv[++i];
        } else if ((a == "--user" || a == "--session" || a == "--handle") && hasValue) {
            unsigned long long& target = a == "--user" ? user : a == "--session" ? session : handle;
            sessionGiven |= a == "--session";
            if (!readNumber(a.c_str(), argv[++i], a == "--handle" ? kU64 : kU32, target)) return kUsage;
        } else if (a.rfind("--", 0) == 0 && command.empty()) {
            command.push_back(a);
        } else if (!command.empty()) {
            command.push_back(a);
        } else {
            usage(stderr);
            return kUsage;
        }
    }
    const size_t operands = command.empty() ? 0 : command.size() - 1;
    const std::string cmd = command.empty() ? "" : command[0];
    const bool known =
        (cmd == "--list-tables" || cmd == "--list-handlers" || cmd == "--settings") ? operands == 0
        : cmd == "--sql"                                                            ? operands == 1
        : cmd == "--check-permission" ? operands == 4 || operands == 5
        : cmd == "--check-change"     ? operands == 5 || operands == 6
        : cmd == "--write-audit"      ? operands == 6
        : (cmd == "--xml-request" || cmd == "--xml-message" || cmd == "--binary") ? operands == 2
                                                                                  : false;
    // A handler of the numbered form takes two numbers after its file.
    const bool numbered = cmd == "--xml-request" && operands == 4;
    if (db.empty() || !(known || numbered)) {
        usage(stderr);
        return kUsage;
    }

    // Numeric operands are read before anything is opened: wrong usage changes nothing.
    long long v[5] = {0, 0, 0, 0, 0};
    unsigned long long messageId = 0;
    bool messageByName = false;
    const bool operandsRead = cmd == "--check-permission" ? parseOperands(command, 1, kPermissionOperands, v)
                              : cmd == "--check-change"   ? parseOperands(command, 2, kPermissionOperands, v)
                              : cmd == "--write-audit"    ? parseOperands(command, 1, kAuditOperands, v)
                              : cmd == "--xml-message"
                                  ? readMessageId(command[1].c_str(), messageId, messageByName)
                                  : true;
    if (!operandsRead) return kUsage;
    unsigned long long numbers[2] = {0, 0};
    if (numbered && !(readNumber("FIRST", command[3].c_str(), kU32, numbers[0]) &&
                      readNumber("SECOND", command[4].c_str(), kU32, numbers[1])))
        return kUsage;

    void* library = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "archmgr: cannot load %s: %s\n", lib.c_str(), dlerror());
        return kFailed;
    }
    auto open = entry<int (*)(const char*, char*, size_t)>(library, "archmgr_open_database");
    if (!open) return kFailed;
    char error[1024] = "";
    if (open(db.c_str(), error, sizeof error) != 0) {
        std::fprintf(stderr, "archmgr: cannot open database %s: %s\n", db.c_str(), error);
        return kFailed;
    }

    if (cmd == "--list-tables") return listTables();
    if (cmd == "--sql") {
        std::string sql;
        return readFile(command[1], sql) ? runSql(sql) : kFailed;
    }
    if (cmd == "--list-handlers") {
        auto list = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_list_handlers");
        if (!list) return kFailed;
        std::string text;
        list(&appendTo, &text);
        std::printf("%s", text.empty() ? "(no handler is built yet)\n" : text.c_str());
        return 0;
    }
    if (cmd == "--settings") {
        auto print = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_print_settings");
        if (!print) return kFailed;
        std::string text;
        print(&appendTo, &text);
        std::printf("%s", text.c_str());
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
            std::fprintf(stderr, "archmgr: the permission test failed\n");
            return kFailed;
        }
        std::printf("%s\n", allowed ? "allowed" : ("refused: " + reason).c_str());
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
            std::fprintf(stderr, "archmgr: the permission test failed\n");
            return kFailed;
        }
        std::printf("%s", allowed ? "allowed\n" : ("refused\n" + prettyXml(response)).c_str());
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
            std::fprintf(stderr, "archmgr: no audit record was written\n");
            return kFailed;
        }
        std::printf("audit record %lld written\n", id);
        return 0;
    }

    std::string input;
    if (!readFile(command[2], input)) return kFailed;
    RequestUser runAs;
    std::string why;
    if (lookUpRequestUser(static_cast<uint32_t>(user), runAs, why) != 0) {
        std::fprintf(stderr, "archmgr: cannot read user %llu: %s\n", user, why.c_str());
        return kFailed;
    }
    MessageInfo info;
    info.userId = runAs.id;
    info.userName = runAs.name;
    if (!sessionGiven && cmd != "--xml-request") {
        ConsoleSession open;
        if (openConsoleSessionOf(runAs.id, open, why) != 0) {
            std::fprintf(stderr, "archmgr: cannot open a console session for user %u: %s\n", runAs.id,
                         why.c_str());
            return kFailed;
        }
        session = open.id;
        if (open.opened) std::printf("(console session %u opened for user %u)\n", open.id, runAs.id);
    }
    info.browserSessionId = static_cast<uint32_t>(session);
    info.setRequestHandle(static_cast<uint64_t>(handle));

    if (cmd == "--xml-request") {
        auto run =
            entry<int (*)(const char*, unsigned long, unsigned long, const char*, archmgr_sink, void*, int*)>(
                library, "archmgr_run_xml_request_with_numbers");
        if (!run) return kFailed;
        // The library refuses such a request unread; the host's own reading of the text (the user it
        // writes in) would cost a multiple of the value's size first.
        if (XMLDecoder::checkValues(input, &why) != 0) {
            std::fprintf(stderr,
                         "archmgr: %s holds a value longer than a request may carry, so it is not sent: %s\n",
                         command[2].c_str(), why.c_str());
            return kFailed;
        }
        if (!writeRequestUser(input, runAs, why)) {
            std::fprintf(stderr, "archmgr: %s is not well-formed XML, so it is not sent: %s\n",
                         command[2].c_str(), why.c_str());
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
            std::printf(
                "handler result: %s\n(no answer: the handler did not answer the request; see Pelgrith.log)\n",
                result);
            return exitstatus::kUnanswered;
        }
        std::printf("handler result: %s\n%s", result, prettyXml(response).c_str());
        return handled && !xmlAnswerCarriesAnErrorCode(response) ? exitstatus::kAnswered
                                                                 : exitstatus::kRefused;
    }
    if (cmd == "--xml-message") {
        auto send = entry<long long (*)(MessageInfo*, unsigned long long, const char*, archmgr_sink, void*)>(
            library, "archmgr_handle_xml_message");
        if (!send) return kFailed;
        bool unrouted = false;
        if (messageByName) {
            auto list = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_list_handlers");
            if (!list) return kFailed;
            std::string handlers;
            list(&appendTo, &handlers);
            if (!messageIdOfHandler(handlers, command[1], messageId)) {
                if (!unroutedHandlerListed(handlers, command[1])) {
                    std::fprintf(stderr,
                                 "archmgr: no XML-bodied message handler is named %s (see --list-handlers)\n",
                                 command[1].c_str());
                    return kFailed;
                }
                unrouted = true;
            }
        }
        std::string response;
        long long result = 0;
        if (unrouted) {
            // A handler that no message id reaches answers with its own result: 0 for success.
            auto named = entry<long long (*)(const char*, MessageInfo*, const char*, archmgr_sink, void*)>(
                library, "archmgr_handle_named_xml_message");
            if (!named) return kFailed;
            result = named(command[1].c_str(), &info, input.c_str(), &appendTo, &response);
        } else {
            result = send(&info, messageId, input.c_str(), &appendTo, &response);
        }
        EvDebug().Debug("archmgr::xmlMessage",
                        "Message [0x%llx] of user [%u]: dispatcher result [%lld], %zu bytes back", messageId,
                        info.userId, result, response.size());
        if (result < -1) {
            std::fprintf(stderr, "archmgr: the message failed; see Pelgrith.log\n");
            return kFailed;
        }
        // The dispatcher leaves the text as it came when no handler took it: it is not shown back, as it
        // may hold secrets.
        if (response.empty() || response == input) {
            std::printf("dispatcher result: %lld\n%s\n", result,
                        response.empty()
                            ? "(empty text: nothing to send)"
                            : "(no answer: no handler took the message; its text is not shown back)");
            return exitstatus::kUnanswered;
        }
        std::printf("dispatcher result: %lld\n%s", result, prettyXml(response).c_str());
        return result == 0 && !xmlAnswerCarriesAnError(response) ? exitstatus::kAnswered
                                                                 : exitstatus::kRefused;
    }
    // --binary
    if (auto list = entry<void (*)(archmgr_sink, void*)>(library, "archmgr_list_handlers")) {
        std::string handlers;
        list(&appendTo, &handlers);
        if (isSessionHandler(handlers, command[1]))
            return runSessionFile(library, command[1], command[2], input,
                                  {runAs.id, runAs.name, info.browserSessionId, info.requestHandle()});
    }
    if (parseRecordList(input, info, why) != 0) {
        std::fprintf(stderr, "archmgr: %s: %s\n", command[2].c_str(), why.c_str());
        return kFailed;
    }
    auto run = entry<int (*)(const char*, MessageInfo*, long long*)>(library, "archmgr_run_binary_message");
    if (!run) return kFailed;
    long long result = 0;
    const int rc = run(command[1].c_str(), &info, &result);
    if (!handlerAnswered("archmgr::binary", "binary", command[1], rc)) return kFailed;
    std::string replies;
    if (!describeReplies(info.socket.received(), replies)) {
        std::fprintf(stderr, "archmgr: the replies do not decode: %s\n", replies.c_str());
        return kFailed;
    }
    const std::vector<unsigned char>& sent = info.socket.received();
    std::printf("handler result: %lld (%s)\n", result, binaryResultMeaning(result, !sent.empty()).c_str());
    if (sent.empty()) {
        std::printf("(no reply was sent: %s)\n", whyNothingWasAnswered(info.browserSessionId).c_str());
        return exitstatus::kUnanswered;
    }
    std::printf("%s", replies.c_str());
    return repliesCarryAnError(sent) ? exitstatus::kRefused : exitstatus::kAnswered;
}
