// archmgr: loads libarchmgr.so as the event-manager service does and drives it.
#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../core/HostEntry.h"
#include "XmlPrettyPrint.h"
#include "db/DbConnection.h"
#include "host/log/EvDebug.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

void usage() {
    std::fprintf(
        stderr,
        "usage: archmgr --db PATH [--lib PATH] [--user ID] [--session ID] [--handle N] COMMAND\n"
        "  --db PATH        open or create the embedded database\n"
        "  --lib PATH       the archive manager library (default: libarchmgr.so beside this program)\n"
        "  --user ID        the requesting user of requests and messages (default 0)\n"
        "  --session ID     the console session of binary and XML-bodied messages (default 0)\n"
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
        "  --xml-request HANDLER FILE        run an XML request file against an XML request handler\n"
        "  --xml-message ID FILE             send an XML-bodied message with that message id\n"
        "  --binary HANDLER FILE             send a binary message built from a record list file\n");
}

std::string besideProgram(const char* name) {
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return name;
    self[n] = 0;
    std::string dir(self);
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "archmgr: cannot read %s\n", path.c_str());
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

bool parseNumber(const char* text, long long& value) {
    char* end = nullptr;
    errno = 0;
    value = static_cast<long long>(std::strtoull(text, &end, 0));
    if (text[0] == '-') value = std::strtoll(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

// The operands of a command from `first` to the end, as numbers; says which one is not.
bool parseNumbers(const std::vector<std::string>& command, size_t first, long long* values) {
    for (size_t i = first; i < command.size(); ++i)
        if (!parseNumber(command[i].c_str(), values[i - first])) {
            std::fprintf(stderr, "archmgr: %s is not a number\n", command[i].c_str());
            return false;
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
    std::string db, lib = besideProgram("libarchmgr.so");
    long long user = 0, session = 0, handle = 0;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--db" && hasValue) {
            db = argv[++i];
        } else if (a == "--lib" && hasValue) {
            lib = argv[++i];
        } else if ((a == "--user" || a == "--session" || a == "--handle") && hasValue) {
            long long& target = a == "--user" ? user : a == "--session" ? session : handle;
            if (!parseNumber(argv[++i], target)) {
                std::fprintf(stderr, "archmgr: %s takes a number, not %s\n", a.c_str(), argv[i]);
                return kUsage;
            }
        } else if (a.rfind("--", 0) == 0 && command.empty()) {
            command.push_back(a);
        } else if (!command.empty()) {
            command.push_back(a);
        } else {
            usage();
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
    if (db.empty() || !known) {
        usage();
        return kUsage;
    }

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
        long long v[5] = {0, 0, 0, 0, 0};
        if (!parseNumbers(command, 1, v)) return kUsage;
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
        return 0;
    }

    if (cmd == "--check-change") {
        long long v[5] = {0, 0, 0, 0, 0};
        if (!parseNumbers(command, 2, v)) return kUsage;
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
        return 0;
    }
    if (cmd == "--write-audit") {
        long long v[5] = {0, 0, 0, 0, 0};
        if (!parseNumbers({command.begin(), command.end() - 1}, 1, v)) return kUsage;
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
    MessageInfo info;
    info.userId = static_cast<uint32_t>(user);
    info.browserSessionId = static_cast<uint32_t>(session);
    info.setRequestHandle(static_cast<uint64_t>(handle));

    if (cmd == "--xml-request") {
        auto run = entry<int (*)(const char*, const char*, archmgr_sink, void*, int*)>(
            library, "archmgr_run_xml_request");
        if (!run) return kFailed;
        std::string response;
        int handled = 0;
        const int rc = run(command[1].c_str(), input.c_str(), &appendTo, &response, &handled);
        if (!handlerAnswered("archmgr::xmlRequest", "XML", command[1], rc)) return kFailed;
        std::printf("handler result: %s\n%s", handled ? "true" : "false", prettyXml(response).c_str());
        return 0;
    }
    if (cmd == "--xml-message") {
        long long id = 0;
        if (!parseNumber(command[1].c_str(), id)) {
            std::fprintf(stderr, "archmgr: %s is not a message id\n", command[1].c_str());
            return kUsage;
        }
        auto send = entry<long long (*)(MessageInfo*, unsigned long long, const char*, archmgr_sink, void*)>(
            library, "archmgr_handle_xml_message");
        if (!send) return kFailed;
        std::string response;
        const long long result =
            send(&info, static_cast<unsigned long long>(id), input.c_str(), &appendTo, &response);
        EvDebug().Debug("archmgr::xmlMessage",
                        "Message [0x%llx] of user [%u]: dispatcher result [%lld], %zu bytes back",
                        static_cast<unsigned long long>(id), info.userId, result, response.size());
        if (result < -1) {
            std::fprintf(stderr, "archmgr: the message failed; see Pelgrith.log\n");
            return kFailed;
        }
        std::printf("dispatcher result: %lld\n%s", result,
                    response.empty() ? "(empty text: nothing to send)\n" : prettyXml(response).c_str());
        return 0;
    }
    // --binary
    std::string why;
    if (parseRecordList(input, info, why) != 0) {
        std::fprintf(stderr, "archmgr: %s: %s\n", command[2].c_str(), why.c_str());
        return kFailed;
    }
    auto run = entry<int (*)(const char*, MessageInfo*, int*)>(library, "archmgr_run_binary_message");
    if (!run) return kFailed;
    int handled = 0;
    const int rc = run(command[1].c_str(), &info, &handled);
    if (!handlerAnswered("archmgr::binary", "binary", command[1], rc)) return kFailed;
    std::string replies;
    if (!describeReplies(info.socket.received(), replies)) {
        std::fprintf(stderr, "archmgr: the replies do not decode: %s\n", replies.c_str());
        return kFailed;
    }
    std::printf("handler result: %s\n%s", handled ? "true" : "false",
                replies.empty() ? "(no reply was sent)\n" : replies.c_str());
    return 0;
}
