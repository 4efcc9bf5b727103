// A change and its audit record land together: every example change request, sent on the example world
// while an audit table's insert fails, changes nothing and answers an error; and archmgr killed at any
// moment of a create leaves no policy without its record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ArchmgrRun.h"
#include "ExampleRuns.h"
#include "ExampleWorld.h"
#include "DatabaseReaders.h"
#include "IsolatedHostFiles.h"
#include "TempFolder.h"
#include "TestDb.h"
#include "core/HostEntry.h"
#include "managers/ForcedResults.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void appendTo(void* context, const char* data, size_t size) {
    static_cast<std::string*>(context)->append(data, size);
}

// Whether the answer carries a non-zero error code, at any depth.
bool answersAnError(const std::string& answer) {
    static const std::regex code("errorCode=\"(-?[0-9]+)\"");
    for (auto it = std::sregex_iterator(answer.begin(), answer.end(), code); it != std::sregex_iterator();
         ++it)
        if ((*it)[1] != "0") return true;
    return false;
}

class ChangeRecords : public ::testing::Test {
  protected:
    void TearDown() override { managers::clearForcedResults(); }

    // The handler's result (1 true, 0 false) and its answer.
    static std::pair<int, std::string> send(const char* handler, const std::string& file) {
        std::string answer;
        int handled = -1;
        EXPECT_EQ(archmgr_run_xml_request(handler, fileText(kExampleRequests / file).c_str(), &appendTo, &answer,
                                          &handled),
                  0)
            << file;
        return {handled, answer};
    }

    IsolatedHostFiles files;
};

// Each request runs on a fresh example world.
TEST_F(ChangeRecords, AChangeWhoseRecordCannotBeWrittenIsNotMade) {
    const struct {
        const char* handler;
        const char* file;
    } requests[] = {
        {"onMsgCreateArchiveGroup", "policies/onMsgCreateArchiveGroup.xml"},
        {"onMsgCreateArchiveGroupCopy", "copies/onMsgCreateArchiveGroupCopy.xml"},
        {"onMsgCreateArchiveGroupCopy", "copies/onMsgCreateArchiveGroupCopy.deduplicated.xml"},
        {"onMsgCreateArchiveGroupCopy", "copies/onMsgCreateArchiveGroupCopy.selective.xml"},
        {"onMsgAddDataPath", "copies/onMsgAddDataPath.xml"},
        {"onMsgUpdateArchiveGroupCopy", "copies/onMsgUpdateArchiveGroupCopy.xml"},
        {"onMsgUpdateArchiveGroupCopy", "copies/onMsgUpdateArchiveGroupCopy.rename.xml"},
        {"onMsgUpdateArchiveGroupCopy", "copies/onMsgUpdateArchiveGroupCopy.worm.xml"},
        {"onMsgCloneArchiveGroup", "policies/onMsgCloneArchiveGroup.xml"},
        {"onMsgReassociateArchiveGroup", "policies/onMsgReassociateArchiveGroup.xml"},
        {"onMsgUpdateArchiveGroup", "policies/onMsgUpdateArchiveGroup.xml"},
        {"onMsgDeleteArchiveGroup", "policies/onMsgDeleteArchiveGroup.xml"},
    };
    const char* const tables[] = {"EvAuditRecords", "EvAuditParams", "EvAuditArguments"};
    for (const auto& r : requests) {
        std::optional<TempDatabase> world;
        world.emplace();
        execSql(fileText(kExampleRequests / "setup.sql"));
        for (const char* table : tables) {
            SCOPED_TRACE(std::string(r.file) + " with the insert into " + table + " failing");
            const std::string before = databaseRows();
            const std::vector<std::string> records = auditRecords();
            managers::forceResult(std::string("EvAuditTrail::insert ") + table, 13);
            const auto [handled, answer] = send(r.handler, r.file);
            managers::clearForcedResults();
            EXPECT_EQ(handled, 0);
            EXPECT_TRUE(answersAnError(answer)) << answer;
            EXPECT_EQ(databaseRows(), before);
            EXPECT_EQ(auditRecords(), records);
        }
        // Unforced, the same request makes its change with its record: the cases above were real.
        SCOPED_TRACE(r.file);
        const size_t records = auditRecords().size();
        const auto [handled, answer] = send(r.handler, r.file);
        EXPECT_EQ(handled, 1) << answer;
        EXPECT_FALSE(answersAnError(answer)) << answer;
        EXPECT_GT(auditRecords().size(), records);
    }
}

// Every example that changes the world and records it (examples/requests/expectations.txt says which change
// what, and RequestFilesTest that each leaves its record), sent as its administrator on the example world
// while the database refuses every audit record (a trigger aborts the insert): it must change nothing and
// answer an error.
TEST(ChangeRecordsOfEveryExample, AChangeWhoseRecordCannotBeWrittenIsNotMade) {
    const std::string refuseRecords =
        "CREATE TRIGGER refuse_audit BEFORE INSERT ON EvAuditRecords BEGIN SELECT RAISE(ABORT, 'no audit "
        "records'); END;";
    std::vector<ExampleRun> runs;
    for (const auto& [file, expected] : exampleExpectations())
        if (!expected.changed.empty() && !changesWithoutRecord(file))
            runs.push_back({file, "1", "", refuseRecords, "", ""});
    // The examples hold changes of every kind of request; fewer would mean the sweep lost them.
    EXPECT_GE(runs.size(), 30u);
    const std::vector<ExampleOutcome> outcomes = runExamples(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        const ExampleOutcome& refused = outcomes[i];
        SCOPED_TRACE(runs[i].file);
        ASSERT_EQ(refused.verdict, "");
        EXPECT_EQ(refused.changed, std::vector<std::string>()) << "changed without its record: "
                                                               << joinedNames(refused.changed) << "\n"
                                                               << refused.run.output;
        // A failure: the handler's result, or the error its answer carries.
        EXPECT_TRUE(refused.run.exitCode == 3 || answersAnError(refused.run.output)) << refused.run.output;
        EXPECT_EQ(refused.brokenState, "") << refused.run.output;
    }
}

std::string programDir() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    const std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

// Runs archmgr with `arguments` and kills it with SIGKILL after `delay` unless it ended before; true when
// it was killed.
bool runKilledAfter(const std::vector<std::string>& arguments, const std::string& logDir,
                    std::chrono::microseconds delay) {
    const std::string program = programDir() + "/archmgr";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("ARCHMGR_LOG_DIR", logDir.c_str(), 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (pid < 0) return false;
    const auto end = std::chrono::steady_clock::now() + delay;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const bool killed = kill(pid, SIGKILL) == 0;
    waitpid(pid, &status, 0);
    return killed;
}

// Creates killed at random moments, a bounded number of times: every policy a create left has its record,
// and every record of a create names a policy that exists.
TEST(ChangeRecordsUnderKill, EveryPolicyACreateLeftHasItsAuditRecord) {
    constexpr int kKills = 12;
    TempFolder dir;
    const std::string db = (dir.path() / "world.db").string();
    auto sql = [&](const std::string& statements) {
        return runArchmgr("--db " + shellQuoted(db) + " --sql " +
                              shellQuoted(dir.writeFile("query.sql", statements).string()),
                          dir.path().string());
    };
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db, why)) << why;
    const std::string example = fileText(kExampleRequests / "policies" / "onMsgCreateArchiveGroup.xml");
    const std::string name = "storagePolicyName=\"Weekly backups\"";
    ASSERT_NE(example.find(name), std::string::npos);
    auto request = [&](const std::string& policy) {
        std::string text = example;
        text.replace(text.find(name), name.size(), "storagePolicyName=\"" + policy + "\"");
        return dir.writeFile("create.xml", text).string();
    };
    auto arguments = [&](const std::string& file) {
        return std::vector<std::string>{
            "--db", db, "--user", "1", "--session", "11", "--xml-request", "onMsgCreateArchiveGroup", file};
    };

    // How long a whole create takes: the kills fall anywhere in it, most of them late, where it writes.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_FALSE(runKilledAfter(arguments(request("Whole")), dir.path().string(), std::chrono::seconds(60)));
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> moment(whole.count() / 3, whole.count() * 11 / 10);
    int killed = 0;
    for (int i = 0; i < kKills; ++i)
        killed += runKilledAfter(arguments(request("Killed " + std::to_string(i))), dir.path().string(),
                                 std::chrono::microseconds(moment(random)));
    EXPECT_GT(killed, 0);

    // The world's own policies end at 8.
    const std::string answer =
        sql("SELECT COUNT(*) FROM archGroup g WHERE g.id > 8 AND NOT EXISTS (SELECT 1 FROM EvAuditRecords r "
            "WHERE r.operationId = 0x54000005 AND r.entityType = 17 AND r.entityId = g.id);\n"
            "SELECT COUNT(*) FROM EvAuditRecords r WHERE r.operationId = 0x54000005 AND NOT EXISTS (SELECT 1 "
            "FROM archGroup g WHERE g.id = r.entityId);\n"
            "SELECT COUNT(*) FROM archGroup WHERE id > 8;\n")
            .output;
    // Each answer is a header line and a number.
    std::vector<int> counts;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            counts.push_back(std::stoi(line));
    ASSERT_EQ(counts.size(), 3u) << answer;
    EXPECT_EQ(counts[0], 0) << "policies without their record";
    EXPECT_EQ(counts[1], 0) << "records without their policy";
    EXPECT_GE(counts[2], 1) << "the whole create at least";
}

}  // namespace
