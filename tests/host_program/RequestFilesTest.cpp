// Every request file under examples/requests goes through the real archmgr program, on a fresh database
// holding the small policy world of examples/requests/setup.sql, and must come back with a well-formed
// answer. docs/handlers.md names the rule that turns a file into a request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ArchmgrRun.h"
#include "ExampleRuns.h"
#include "ExampleWorld.h"
#include "TempFolder.h"
#include "XmlWellFormed.h"

namespace fs = std::filesystem;

namespace {

// "" when the program's run of a request got a well-formed answer, else what went wrong.
std::string judgeAnswer(RequestKind kind, const ProgramRun& r) {
    // A refusal or failure (exit 3) is an answer too; nothing answered (exit 4) is not.
    if (r.exitCode == 4) return "empty answer: " + r.output;
    if (r.exitCode != 0 && r.exitCode != 3)
        return "transport error (exit " + std::to_string(r.exitCode) + "): " + r.errors + r.output;

    // The first line is the handler's or the dispatcher's result; the answer follows.
    const std::string answer = r.output.substr(std::min(r.output.find('\n') + 1, r.output.size()));
    if (answer.empty() || answer == "(empty text: nothing to send)\n" || answer == "(no reply was sent)\n")
        return "empty answer: " + r.output;
    std::string why;
    if (kind != RequestKind::kBinary && !isWellFormedXml(answer, why))
        return "the answer is not well-formed XML (" + why + "):\n" + answer;
    return "";  // a binary answer is well-formed when its replies decode, which the program checked
}

// A request file: `relative` (whose folder says what kind of request it is) under `root`.
struct RequestFile {
    fs::path root;
    std::string relative;
};

// Sends the request files, each as its folder and form say, on a fresh copy of the world, all by one start
// of the program. For each, "" when it got a well-formed answer, else what went wrong.
std::vector<std::string> sendRequestFiles(const std::vector<RequestFile>& files) {
    std::vector<PreparedRequest> prepared;
    std::vector<ListedRun> runs;
    for (const RequestFile& file : files) {
        prepared.push_back(prepareRequestFile(file.root, file.relative));
        if (prepared.back().verdict.empty())
            runs.push_back({prepared.back().arguments, prepared.back().run->path().string()});
    }
    TempFolder listDir;
    const std::vector<ProgramRun> results =
        runs.empty() ? std::vector<ProgramRun>() : runArchmgrList(runs, listDir.path().string());
    std::vector<std::string> verdicts;
    size_t next = 0;
    for (const PreparedRequest& request : prepared)
        verdicts.push_back(request.verdict.empty() ? judgeAnswer(request.kind, results[next++])
                                                   : request.verdict);
    return verdicts;
}

std::string testNameOf(const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// "" when the example got a well-formed answer with the exit status and the changed tables it is expected
// to come to, else what went wrong.
std::string judgeExample(const std::string& file, const ExampleOutcome& outcome) {
    if (!outcome.verdict.empty()) return outcome.verdict;
    const RequestKind kind = file.size() > 8 && file.substr(file.size() - 8) == ".records"
                                 ? RequestKind::kBinary
                                 : RequestKind::kXmlRequest;
    if (std::string why = judgeAnswer(kind, outcome.run); !why.empty()) return why;
    const std::map<std::string, Expectation>& expectations = exampleExpectations();
    const auto expected = expectations.find(file);
    std::string came = file + " " + std::to_string(outcome.run.exitCode);
    for (const std::string& table : outcome.changed) came += " " + table;
    if (outcome.changed.empty()) came += " -";
    if (expected == expectations.end())
        return "examples/requests/expectations.txt has no line for it; it came to:\n" + came;
    if (outcome.run.exitCode != expected->second.exit || outcome.changed != expected->second.changed)
        return "came to exit " + std::to_string(outcome.run.exitCode) + " changing " +
               joinedNames(outcome.changed) + ", expected exit " + std::to_string(expected->second.exit) +
               " changing " + joinedNames(expected->second.changed) + ":\n" + outcome.run.output;
    if (!outcome.changed.empty() && !outcome.audited && !changesWithoutRecord(file))
        return "changed " + joinedNames(outcome.changed) + " without an audit record";
    if (!outcome.brokenState.empty()) return "left the stored state broken:\n" + outcome.brokenState;
    return "";
}

// The verdict on an example file. The first asking sends, by one start of the program, every example whose
// test this process runs (the filter and the shard it was given), and keeps their verdicts.
std::string exampleVerdict(const std::string& file) {
    static const std::map<std::string, std::string> verdicts = [] {
        const std::set<std::string> selected = testsThisProcessRuns("Examples/ExampleRequests");
        std::vector<ExampleRun> runs;
        for (const std::string& candidate : exampleRequestFiles())
            if (selected.count("GetTheirExpectedAnswer/" + testNameOf(candidate)))
                runs.emplace_back().file = candidate;
        const std::vector<ExampleOutcome> outcomes = runExamples(runs);
        std::map<std::string, std::string> byFile;
        for (size_t i = 0; i < runs.size(); ++i)
            byFile[runs[i].file] = judgeExample(runs[i].file, outcomes[i]);
        return byFile;
    }();
    const auto found = verdicts.find(file);
    if (found != verdicts.end()) return found->second;
    ExampleRun alone;
    alone.file = file;
    return judgeExample(file, runExamples({alone})[0]);
}

class ExampleRequests : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ExampleRequests, GetTheirExpectedAnswer) { EXPECT_EQ(exampleVerdict(GetParam()), "") << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRequests, ::testing::ValuesIn(exampleRequestFiles()),
                         [](const auto& info) { return testNameOf(info.param); });
// A handler brings its example file: before the first one there is nothing to send.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ExampleRequests);

// The check itself, on request files made here: a good one passes and each fault is caught.
TEST(RequestFiles, AGoodRequestPassesAndEachFaultIsCaught) {
    struct Case {
        const char* file;
        const char* content;
        const char* verdict;  // the start of what sendRequestFile says; "" for a pass
    };
    const Case cases[] = {
        {"queries/onMsgGetContentIndexingProps.xml", "<ContentIndexingGetPropsReq storagePolicyId=\"1\"/>",
         ""},
        {"queries/onMsgGetContentIndexingProps.second.xml",
         "<ContentIndexingGetPropsReq storagePolicyId=\"1\"/>", ""},
        {"policies/onMsgCreateStoragePolicy.xml", "<CreateStoragePolicyReq/>", "transport error (exit 1)"},
        {"policies/onMsgCreateStoragePolicy.xml", "<CreateStoragePolicyReq>", "transport error (exit 1)"},
        {"configuration/onMsgCopyJobOperation.records", "record 8010 int 1\n", "transport error (exit 1)"},
        {"controls/onMsgNoSuchMessage.xml", "<Req/>",
         "no XML-bodied message id is routed to onMsgNoSuchMessage"},
        {"configuration/onMsgSomething.xml", "<Req/>", "no rule makes a request of"},
        {"policies/more/onMsgCreateStoragePolicy.xml", "<Req/>", "no rule makes a request of"},
    };
    // Each case in a folder of its own, since several write the same file name; all sent by one start.
    TempFolder root;
    std::vector<RequestFile> files;
    for (size_t i = 0; i < std::size(cases); ++i) {
        files.push_back({root.path() / std::to_string(i), cases[i].file});
        fs::create_directories((files.back().root / cases[i].file).parent_path());
        std::ofstream(files.back().root / cases[i].file, std::ios::binary) << cases[i].content;
    }
    const std::vector<std::string> verdicts = sendRequestFiles(files);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string& verdict = verdicts[i];
        if (*c.verdict == 0) {
            EXPECT_EQ(verdict, "") << c.file << " " << c.content;
        } else {
            EXPECT_EQ(verdict.rfind(c.verdict, 0), 0u) << c.file << " " << c.content << "\n" << verdict;
        }
    }
}

// The world the examples run on: who may do what, policies whose copies all reach the disk library, and
// subclients with job data on them.
TEST(RequestFiles, TheWorldGivesEachUserItsRightsAndEachCopyItsRuleAndPath) {
    TempFolder dir;
    const fs::path db = dir.path() / "archmgr.db";
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db, why)) << why;
    const std::string open = "--db " + shellQuoted(db.string()) + " ";

    struct Right {
        const char* asked;  // USER PERMISSION ENTITY-TYPE ENTITY-ID
        const char* answer;
    };
    const Right rights[] = {
        {"1 227 17 2", "allowed\n"},  // the administrator, anywhere
        {"2 226 17 2", "allowed\n"},  // the operator, on policy 2 and its copies
        {"2 227 18 2", "allowed\n"},
        {"2 226 17 3", "refused: User [operator] does not have permission [226] on entity [17:3].\n"},
        {"2 226 18 3", "refused: User [operator] does not have permission [226] on entity [18:3].\n"},
        {"3 4 17 2", "refused: User [guest] does not have permission [4] on entity [17:2].\n"},
    };
    for (const Right& right : rights)
        EXPECT_EQ(runArchmgr(open + "--check-permission " + right.asked, dir.path().string()).output,
                  right.answer)
            << right.asked;

    const fs::path sql = dir.writeFile(
        "world.sql",
        "SELECT g.name, c.copy, c.name, g.defaultCopy = c.id AS isDefault, r.retentionDays, p.ClientId, "
        "l.AliasName, l.LibraryTypeId, (SELECT COUNT(*) FROM MMMountPath m WHERE m.LibraryId = l.LibraryId) "
        "AS mountPaths FROM archGroup g JOIN archGroupCopy c ON c.archGroupId = g.id "
        "JOIN archAgingRule r ON r.copyId = c.id JOIN MMDataPath d ON d.CopyId = c.id AND (d.Flag & 1) = 1 "
        "JOIN MMDrivePool p ON p.DrivePoolId = d.DrivePoolId JOIN MMMasterPool mp ON mp.MasterPoolId = "
        "p.MasterPoolId JOIN MMLibrary l ON l.LibraryId = mp.LibraryId ORDER BY g.id, c.copy;\n"
        "SELECT DISTINCT g.name, c.name, t.name, i.name, b.name, a.subclientName, "
        "(SELECT COUNT(DISTINCT jobId) FROM "
        "JMBkpAtmptStats j WHERE j.archGrpId = g.id) AS jobs FROM archGroup g JOIN APP_Application a ON "
        "a.dataArchGrpID = g.id JOIN JMJobDatastats d ON d.appId = a.id AND d.archGrpId = g.id AND "
        "d.archGrpCopyId = g.defaultCopy JOIN "
        "APP_Client c "
        "ON c.id = a.clientId JOIN APP_bNYType t ON t.type = a.appTypeId JOIN APP_InstanceName i ON i.id = "
        "a.instance JOIN APP_BackupSetName b ON b.id = a.backupSet ORDER BY g.id;\n");
    const ProgramRun r = runArchmgr(open + "--sql " + shellQuoted(sql.string()), dir.path().string());
    EXPECT_EQ(
        r.output,
        "name | copy | name | isDefault | retentionDays | ClientId | AliasName | LibraryTypeId | mountPaths\n"
        "Daily backups | 1 | Primary | 1 | 30 | 101 | Disk library 1 | 3 | 1\n"
        "Daily backups | 2 | Offsite | 0 | 90 | 102 | Disk library 1 | 3 | 1\n"
        "Monthly archive | 1 | Primary | 1 | 365 | 101 | Disk library 1 | 3 | 1\n"
        "Monthly archive | 2 | Vault | 0 | -1 | 102 | Disk library 1 | 3 | 1\n"
        "Global dedupe pool | 1 | Primary | 1 | 30 | 102 | Disk library 1 | 3 | 1\n"
        "Global aux copy | 1 | Primary | 1 | 90 | 101 | Disk library 1 | 3 | 1\n"
        "Global storage | 1 | Primary | 1 | 30 | 101 | Disk library 1 | 3 | 1\n"
        "Scale-out pool | 1 | Primary | 1 | 15 | 101 | Scale-out pool | 3 | 1\n"
        "Deduplicated backups | 1 | Primary | 1 | 30 | 101 | Disk library 1 | 3 | 1\n"
        "name | name | name | name | name | subclientName | jobs\n"
        "Daily backups | fileserver | File System | DefaultInstance | defaultBackupSet | default | 2\n"
        "Monthly archive | fileserver | File System | DefaultInstance | defaultBackupSet | documents | 1\n"
        "Deduplicated backups | fileserver | File System | DefaultInstance | defaultBackupSet | databases | "
        "2\n");
}
