// Peak memory of the host program on inputs of shapes whose memory once grew with the count of their pieces
// rather than their size: a request of many empty headers sent as a user with a long name (4,096 '&', 20 KB
// once escaped, written into each header) and as user 1 (43 bytes into each), a header of many user
// elements, a policy session of many empty messages (63 KB each once made), a session's record list of one
// long line, a request list of many one-word lines (refused by its last), a request list whose run
// prints hundreds of megabytes, a request and an XML-bodied message of elements nested millions deep, and a
// request of one element with millions of attributes (the parser holds an entry per open element, and
// builds an element's whole attribute list before it hands the element on). For each shape, a small and a
// large input run through the real program (built beside this one), their peak resident sizes taken from the
// kernel: `peak_ratio` is the large input's peak over the small one's, near 1 when memory is bounded by what
// a run holds at once, against `input_ratio`, how many times larger the large input is. Measure in a
// Release build: build-rel/bench_input_memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"

namespace fs = std::filesystem;

namespace {

void fail(const std::string& what) {
    std::fprintf(stderr, "bench_input_memory: %s\n", what.c_str());
    std::exit(1);
}

fs::path programDir() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) fail("cannot find the program's own folder");
    return fs::path(std::string(self, static_cast<size_t>(n))).parent_path();
}

struct Peak {
    int exitStatus;  // -1 when killed
    double megabytes;
};

// The program with `arguments`, its output thrown away: its exit status and peak resident size.
Peak runProgram(const std::vector<std::string>& arguments) {
    static const std::string program = (programDir() / "archmgr").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The child's peak counts this process's resident size at the fork: hand back what the inputs, made and
    // written, left on the heap.
    malloc_trim(0);
    const pid_t child = fork();
    if (child < 0) fail("cannot start the program");
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) fail("cannot wait for the program");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// A database with user 1 ("admin") and user 9, whose name is 4,096 '&'.
std::string makeWorld(const BenchFolder& folder) {
    const std::string db = (folder.path() / "world.db").string();
    const std::string users =
        folder.write("users.sql", "INSERT INTO secUser (id, name) VALUES (1, 'admin'), (9, '" +
                                      std::string(4096, '&') + "');\n");
    if (runProgram({"--db", db, "--sql", users}).exitStatus != 0) fail("cannot make the database");
    return db;
}

struct Input {
    std::vector<std::string> arguments;
    size_t bytes;
};

Input headers(const BenchFolder& folder, const std::string& db, int count) {
    std::string request = "<CreateStoragePolicyReq>";
    for (int i = 0; i < count; ++i) request += "<header/>";
    request += "</CreateStoragePolicyReq>";
    const std::string file = folder.write("headers-" + std::to_string(count) + ".xml", request);
    return {{"--db", db, "--user", "9", "--xml-request", "onMsgCreateArchiveGroup", file}, request.size()};
}

Input sessionMessages(const BenchFolder& folder, const std::string& db, int count) {
    std::string list;
    for (int i = 1; i < count; ++i) list += "message\n";
    const std::string file = folder.write("session-" + std::to_string(count) + ".records", list);
    return {{"--db", db, "--user", "1", "--binary", "onMsgGUIDataArchiveGroup", file}, list.size()};
}

Input printedMegabytes(const BenchFolder& folder, const std::string& db, int megabytes) {
    const std::string sql = folder.write(
        "rows-" + std::to_string(megabytes) + ".sql",
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
            std::to_string(megabytes * 1024) + ") SELECT printf('%01023d', x) AS line FROM n;\n");
    const std::string list = folder.write("rows-" + std::to_string(megabytes) + ".list",
                                          "--db '" + db + "' --sql '" + sql + "'\n");
    return {{"--request-list", list}, static_cast<size_t>(megabytes) << 20};
}

// A request of `count` empty headers sent as user 1, whose short name makes each header 43 bytes longer.
Input headersAsUser1(const BenchFolder& folder, const std::string& db, int count) {
    Input input = headers(folder, db, count);
    input.arguments[3] = "1";
    return input;
}

// A request of one header holding `count` empty user elements, each dropped.
Input usersInAHeader(const BenchFolder& folder, const std::string& db, int count) {
    std::string request = "<CreateStoragePolicyReq><header>";
    for (int i = 0; i < count; ++i) request += "<user/>";
    request += "</header></CreateStoragePolicyReq>";
    const std::string file = folder.write("users-" + std::to_string(count) + ".xml", request);
    return {{"--db", db, "--user", "1", "--xml-request", "onMsgCreateArchiveGroup", file}, request.size()};
}

// A session's record list of one line of `megabytes` MiB, a text record too long for a message.
Input longRecordLine(const BenchFolder& folder, const std::string& db, int megabytes) {
    const std::string list = "record 1 text " + std::string(static_cast<size_t>(megabytes) << 20, 'a') + "\n";
    const std::string file = folder.write("line-" + std::to_string(megabytes) + ".records", list);
    return {{"--db", db, "--user", "1", "--binary", "onMsgGUIDataArchiveGroup", file}, list.size()};
}

// A request list of `count` one-word lines and a last line whose quote is left open, which refuses it.
Input oneWordLines(const BenchFolder& folder, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += "x\n";
    list += "'open\n";
    const std::string file = folder.write("words-" + std::to_string(count) + ".list", list);
    return {{"--request-list", file}, list.size()};
}

// A request whose root holds `levels` elements, each inside the one before: 7 bytes a level.
Input nestedRequest(const BenchFolder& folder, const std::string& db, int levels) {
    std::string request = "<CreateStoragePolicyReq>";
    for (int i = 0; i < levels; ++i) request += "<a>";
    for (int i = 0; i < levels; ++i) request += "</a>";
    request += "</CreateStoragePolicyReq>";
    const std::string file = folder.write("nested-" + std::to_string(levels) + ".xml", request);
    return {{"--db", db, "--user", "1", "--xml-request", "onMsgCreateArchiveGroup", file}, request.size()};
}

// The same nesting in the body of an XML-bodied message, to the handler of content indexing.
Input nestedMessage(const BenchFolder& folder, const std::string& db, int levels) {
    std::string message = "<ContentIndexingControlReq>";
    for (int i = 0; i < levels; ++i) message += "<a>";
    for (int i = 0; i < levels; ++i) message += "</a>";
    message += "</ContentIndexingControlReq>";
    const std::string file = folder.write("nested-message-" + std::to_string(levels) + ".xml", message);
    return {{"--db", db, "--user", "1", "--xml-message", "onMsgContentIndexingControl", file},
            message.size()};
}

// A request whose root carries `count` empty attributes, each named apart: about 12 bytes each.
Input manyAttributes(const BenchFolder& folder, const std::string& db, int count) {
    std::string request = "<CreateStoragePolicyReq";
    for (int i = 0; i < count; ++i) request += " a" + std::to_string(i) + "=\"\"";
    request += "/>";
    const std::string file = folder.write("attributes-" + std::to_string(count) + ".xml", request);
    return {{"--db", db, "--user", "1", "--xml-request", "onMsgCreateArchiveGroup", file}, request.size()};
}

enum Shape {
    kHeaders,
    kSessionMessages,
    kRequestListOutput,
    kHeadersAsUser1,
    kUsersInAHeader,
    kLongRecordLine,
    kOneWordLines,
    kNestedRequest,
    kNestedMessage,
    kManyAttributes
};

void BM_PeakMemory(benchmark::State& state, Shape shape) {
    const BenchFolder folder;
    const std::string db = makeWorld(folder);
    Input small, large;
    switch (shape) {
        case kHeaders:  // 90 KB and 900 KB, each past the request bound once the name is written in
            small = headers(folder, db, 10000);
            large = headers(folder, db, 100000);
            break;
        case kSessionMessages:  // 8 KB and 320 KB
            small = sessionMessages(folder, db, 1000);
            large = sessionMessages(folder, db, 40000);
            break;
        case kRequestListOutput:  // a run printing 1 MiB and 512 MiB
            small = printedMegabytes(folder, db, 1);
            large = printedMegabytes(folder, db, 512);
            break;
        case kHeadersAsUser1:  // 0.9 MB and 10.8 MB
            small = headersAsUser1(folder, db, 100000);
            large = headersAsUser1(folder, db, 1200000);
            break;
        case kUsersInAHeader:  // 7 MB and 63 MB
            small = usersInAHeader(folder, db, 1000000);
            large = usersInAHeader(folder, db, 9000000);
            break;
        case kLongRecordLine:  // 1 MiB and 64 MiB less a little
            small = longRecordLine(folder, db, 1);
            large = longRecordLine(folder, db, 63);
            break;
        case kOneWordLines:  // 0.4 MB and 8 MB
            small = oneWordLines(folder, 200000);
            large = oneWordLines(folder, 4000000);
            break;
        case kNestedRequest:  // 0.7 MB and 7 MB
            small = nestedRequest(folder, db, 100000);
            large = nestedRequest(folder, db, 1000000);
            break;
        case kNestedMessage:  // 7 MB and 63 MB
            small = nestedMessage(folder, db, 1000000);
            large = nestedMessage(folder, db, 9000000);
            break;
        case kManyAttributes:  // 2.4 MB and 25 MB
            small = manyAttributes(folder, db, 200000);
            large = manyAttributes(folder, db, 2000000);
            break;
    }
    Peak smallPeak{}, largePeak{};
    for (auto _ : state) {
        smallPeak = runProgram(small.arguments);
        largePeak = runProgram(large.arguments);
    }
    for (const Peak& peak : {smallPeak, largePeak})
        if (peak.exitStatus < 0 || peak.exitStatus == 127)
            state.SkipWithError("the program did not run through");
    state.counters["small_peak_MB"] = smallPeak.megabytes;
    state.counters["large_peak_MB"] = largePeak.megabytes;
    state.counters["peak_ratio"] = largePeak.megabytes / smallPeak.megabytes;
    state.counters["input_ratio"] = static_cast<double>(large.bytes) / static_cast<double>(small.bytes);
    state.counters["large_input_MB"] = static_cast<double>(large.bytes) / 1e6;
}

}  // namespace

BENCHMARK_CAPTURE(BM_PeakMemory, headers, kHeaders)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, session_messages, kSessionMessages)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, request_list_output, kRequestListOutput)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, headers_as_user_1, kHeadersAsUser1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, users_in_a_header, kUsersInAHeader)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, long_record_line, kLongRecordLine)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, one_word_list_lines, kOneWordLines)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, nested_request, kNestedRequest)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, nested_message, kNestedMessage)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, many_attributes, kManyAttributes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
