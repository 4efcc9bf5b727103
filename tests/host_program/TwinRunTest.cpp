// The twin run: a request that names an existing row by its id and by its name records, alerts and answers
// that row as it is stored. Every example request that does is sent twice, each on a fresh example world,
// the second time with each such name replaced by the name of another row of the same kind; the audit
// records, the alerts and the answer of the two runs must be the same. A name in a request serves only to
// find a row that the request gives no id of, so the twin, naming its rows by the same ids, is the same
// request. The requests that rename a row by that name are the exception: they are listed below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"
#include "ExampleWorld.h"

namespace {

// A kind of row that requests name by id and by name, and the world's rows of that kind ("id|name" lines).
struct RowKind {
    const char* kind;
    const char* rowsSql;
};
const RowKind kRowKinds[] = {
    // Policy 1 holds the subclients of no policy: no request names it.
    {"policy", "SELECT id, name FROM archGroup WHERE id > 1 ORDER BY id"},
    {"copy", "SELECT id, name FROM archGroupCopy ORDER BY id"},
    {"key provider", "SELECT keyProviderId, keyProviderName FROM ArchEncKeyProvider ORDER BY keyProviderId"},
    {"library", "SELECT LibraryId, AliasName FROM MMLibrary ORDER BY LibraryId"},
    {"spare group", "SELECT SpareGroupId, SpareGroupName FROM MMSpareGroup ORDER BY SpareGroupId"},
    {"client", "SELECT id, name FROM APP_Client ORDER BY id"},
    {"user", "SELECT id, name FROM secUser ORDER BY id"},
    {"storage pool", "SELECT GDSPId, StoragePoolName FROM MMSDSStoragePool ORDER BY GDSPId"},
    {"control host", "SELECT ControlHostId, SMHostName FROM SMControlHost ORDER BY ControlHostId"},
};

// An XML element's attributes that name a row by id and by name.
struct AttributePair {
    const char* idAttribute;
    const char* nameAttribute;
    const char* kind;
};
const AttributePair kAttributePairs[] = {
    {"storagePolicyId", "storagePolicyName", "policy"},
    {"copyId", "copyName", "copy"},
    {"keyProviderId", "keyProviderName", "key provider"},
    {"libraryId", "libraryName", "library"},
    {"spareMediaGroupId", "spareMediaGroupName", "spare group"},
    {"clientId", "clientName", "client"},
    {"userId", "userName", "user"},
    {"storagePolicyId", "storagePoolName", "storage pool"},
    {"controlHostId", "serverName", "control host"},
};

// A binary record that names a row by id (a 32-bit number at `idAt`) and by name (a text ending in a zero
// byte from `nameAt`).
struct RecordPair {
    int record;
    size_t idAt;
    size_t nameAt;
    const char* kind;
};
const RecordPair kRecordPairs[] = {
    {4023, 8, 84, "copy"},        // the copy record: its id, and from byte 84 its name
    {4020, 8, 12, "policy"},      // the policy record
    {2231, 0, 4, "policy"},       // the policy of a precedence request
    {4025, 0, 4, "spare group"},  // a data path's spare group
    {4026, 0, 4, "library"},      // a data path's library
};

// The requests that rename the row by the name they give it: their twin makes another change.
const std::map<std::string, std::string> kRenames = {
    {"configuration/setArchiveGroupCopy.update.records",
     "the copy record's name is the name the copy is given (operation 3)"},
    {"configuration/setArchiveGroupCopy.updateWithPrimaryOption.records",
     "the copy record's name is the name the copy is given (operation 67)"},
};

// The world's rows of each kind: id and name, in order.
using Rows = std::vector<std::pair<long long, std::string>>;
const std::map<std::string, Rows>& worldRows() {
    static const std::map<std::string, Rows> rows = [] {
        std::map<std::string, Rows> read;
        std::string why;
        const std::string& world = exampleWorldDatabase(why);
        for (const RowKind& kind : kRowKinds) {
            std::istringstream lines(queryRows(world, kind.rowsSql));
            std::string line;
            while (std::getline(lines, line)) {
                const size_t bar = line.find('|');
                if (bar == std::string::npos || bar == 0) continue;
                read[kind.kind].emplace_back(std::stoll(line.substr(0, bar)), line.substr(bar + 1));
            }
        }
        return read;
    }();
    return rows;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The name of another row of the kind, for a request that names row `id` by `name`: "" when the name is
// not that row's (the request does not name it by both) or no other row has another name.
std::string twinName(const std::string& kind, long long id, const std::string& name) {
    const auto rows = worldRows().find(kind);
    if (rows == worldRows().end()) return "";
    const auto row =
        std::find_if(rows->second.begin(), rows->second.end(), [&](const auto& r) { return r.first == id; });
    if (row == rows->second.end() || lowered(row->second) != lowered(name)) return "";
    for (const auto& [otherId, otherName] : rows->second)
        if (otherId != id && lowered(otherName) != lowered(name)) return otherName;
    return "";
}

std::string xmlEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// A replaced name: what the twin says instead, and where.
struct Swap {
    std::string where;
    std::string from;
    std::string to;
};

// The twin of an XML request: in each element, each attribute pair that names a row by both.
std::string xmlTwin(const std::string& text, std::vector<Swap>& swaps) {
    static const std::regex tag("<[^>]*>");
    std::string twin;
    size_t copied = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string element = it->str();
        for (const AttributePair& pair : kAttributePairs) {
            const std::regex id(std::string("\\s") + pair.idAttribute + "=\"(-?[0-9]+)\"");
            const std::regex name(std::string("(\\s") + pair.nameAttribute + "=\")([^\"]*)\"");
            std::smatch idMatch, nameMatch;
            if (!std::regex_search(element, idMatch, id) || !std::regex_search(element, nameMatch, name))
                continue;
            const std::string to = twinName(pair.kind, std::stoll(idMatch[1]), nameMatch[2]);
            if (to.empty()) continue;
            swaps.push_back({std::string(pair.nameAttribute), nameMatch[2], to});
            element = nameMatch.prefix().str() + nameMatch[1].str() + xmlEscaped(to) + "\"" +
                      nameMatch.suffix().str();
        }
        twin += text.substr(copied, static_cast<size_t>(it->position()) - copied) + element;
        copied = static_cast<size_t>(it->position() + it->length());
    }
    return twin + text.substr(copied);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The twin of a binary request: in each hex record of the table, a row named by both.
std::string recordsTwin(const std::string& text, std::vector<Swap>& swaps) {
    std::istringstream lines(text);
    std::string line, twin;
    while (std::getline(lines, line)) {
        int number = 0;
        char hex[4096] = "";
        if (std::sscanf(line.c_str(), "record %d hex %4095s", &number, hex) == 2) {
            std::string bytes;
            for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
                bytes += static_cast<char>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
            for (const RecordPair& pair : kRecordPairs) {
                if (pair.record != number || bytes.size() <= pair.nameAt || bytes.size() < pair.idAt + 4)
                    continue;
                const auto* id = reinterpret_cast<const unsigned char*>(bytes.data() + pair.idAt);
                const auto rowId = static_cast<int32_t>(id[0] | id[1] << 8 | id[2] << 16 |
                                                        static_cast<uint32_t>(id[3]) << 24);
                const size_t end = bytes.find('\0', pair.nameAt);
                if (end == std::string::npos) continue;
                const std::string name = bytes.substr(pair.nameAt, end - pair.nameAt);
                const std::string to = twinName(pair.kind, rowId, name);
                if (to.empty()) continue;
                swaps.push_back({"record " + std::to_string(number), name, to});
                bytes = bytes.substr(0, pair.nameAt) + to + bytes.substr(end);
                line = "record " + std::to_string(number) + " hex ";
                for (unsigned char b : bytes) {
                    char two[3];
                    std::snprintf(two, sizeof two, "%02x", b);
                    line += two;
                }
            }
        }
        twin += line + "\n";
    }
    return twin;
}

// The twin of an example request, with what it replaced; "" when it names no row by id and by name.
std::string twinOf(const std::string& file, std::vector<Swap>& swaps) {
    const std::string text = exampleText(file);
    const bool binary = file.size() > 8 && file.substr(file.size() - 8) == ".records";
    const std::string twin = binary ? recordsTwin(text, swaps) : xmlTwin(text, swaps);
    return swaps.empty() ? "" : twin;
}

// What a run left that a reader of the trail or the requester sees: the audit records and alerts without
// the times they were written, and the answer.
const char* const kTrailSql =
    "SELECT 'record', operationId, userId, entityType, entityId FROM EvAuditRecords ORDER BY id;"
    "SELECT 'parameter', auditId, paramOrder, messageId, oldValue, newValue, value1, value2 FROM "
    "EvAuditParams "
    "ORDER BY auditId, paramOrder;"
    "SELECT 'argument', auditId, paramOrder, argOrder, typeTag, value FROM EvAuditArguments "
    "ORDER BY auditId, paramOrder, argOrder;"
    "SELECT 'alert', alertClass, alertId, condition, conditionName, zoneraId, zoneraName, storPolicyId, "
    "storPolicyName, copyId, whomId, comment, msgString FROM EvAlerts ORDER BY id;";

std::string testNameOf(const std::string& file) {
    std::string name = file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The example files that carry a name beside an id of the tables above, by their text alone.
std::vector<std::string> candidateFiles() {
    std::vector<std::string> files;
    for (const std::string& file : exampleRequestFiles()) {
        const std::string text = exampleText(file);
        bool candidate = false;
        for (const AttributePair& pair : kAttributePairs)
            candidate = candidate || text.find(std::string(pair.nameAttribute) + "=\"") != std::string::npos;
        for (const RecordPair& pair : kRecordPairs)
            candidate =
                candidate || text.find("record " + std::to_string(pair.record) + " hex") != std::string::npos;
        if (candidate) files.push_back(file);
    }
    return files;
}

struct Twins {
    ExampleOutcome first, second;
    std::vector<Swap> swaps;
};

// The two runs of an example. The first asking sends, by one start of the program, both runs of every
// example whose test this process runs.
const Twins& twinsOf(const std::string& file) {
    static std::map<std::string, Twins> sent = [] {
        const std::set<std::string> selected = testsThisProcessRuns("Examples/TwinRun");
        std::vector<ExampleRun> runs;
        std::vector<std::string> files;
        std::map<std::string, Twins> byFile;
        for (const std::string& candidate : candidateFiles()) {
            if (!selected.count("IsRecordedAndAnsweredAlike/" + testNameOf(candidate)) ||
                kRenames.count(candidate))
                continue;
            std::vector<Swap> swaps;
            const std::string twin = twinOf(candidate, swaps);
            if (twin.empty()) continue;
            byFile[candidate].swaps = swaps;
            files.push_back(candidate);
            runs.push_back({candidate, "1", "", "", "", kTrailSql});
            runs.push_back({candidate, "1", twin, "", "", kTrailSql});
        }
        const std::vector<ExampleOutcome> outcomes = runExamples(runs);
        for (size_t i = 0; i < files.size(); ++i) {
            byFile[files[i]].first = outcomes[2 * i];
            byFile[files[i]].second = outcomes[2 * i + 1];
        }
        return byFile;
    }();
    static const Twins none{};
    const auto found = sent.find(file);
    return found == sent.end() ? none : found->second;
}

class TwinRun : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(TwinRun, IsRecordedAndAnsweredAlike) {
    const std::string& file = GetParam();
    if (kRenames.count(file)) {
        // A listed rename must name a row by id and by name, or the list says more than there is.
        std::vector<Swap> swaps;
        EXPECT_NE(twinOf(file, swaps), "") << file << " is listed as a rename but names no row by both";
        return;
    }
    const Twins& twins = twinsOf(file);
    if (twins.swaps.empty()) return;  // it names no row by its id and its name
    std::string replaced;
    for (const Swap& swap : twins.swaps)
        replaced += swap.where + " [" + swap.from + "] -> [" + swap.to + "]\n";
    SCOPED_TRACE(file + " with\n" + replaced);
    ASSERT_EQ(twins.first.verdict, "");
    ASSERT_EQ(twins.second.verdict, "");
    EXPECT_EQ(twins.second.run.exitCode, twins.first.run.exitCode);
    EXPECT_EQ(twins.second.run.output, twins.first.run.output);
    EXPECT_EQ(twins.second.state, twins.first.state);
    EXPECT_EQ(twins.second.changed, twins.first.changed);
    EXPECT_EQ(twins.first.brokenState, "");
    EXPECT_EQ(twins.second.brokenState, "");
}

INSTANTIATE_TEST_SUITE_P(Examples, TwinRun, ::testing::ValuesIn(candidateFiles()),
                         [](const auto& info) { return testNameOf(info.param); });

// The table finds the pairs that the three deletions carry, each twinned with another row's name.
TEST(TwinRunTable, TwinsTheDeletionsWithAnotherRowsName) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
    } cases[] = {
        {"operations/onMsgDeleteArchiveGroupCopy.xml", "Vault", "Primary"},
        {"policies/onMsgDeleteArchiveGroup.xml", "Monthly archive", "Daily backups"},
        {"operations/onMsgDeleteEncKeyProvider.xml", "Cloud keys", "Office passphrase"},
    };
    for (const auto& c : cases) {
        std::vector<Swap> swaps;
        const std::string twin = twinOf(c.file, swaps);
        SCOPED_TRACE(c.file);
        ASSERT_FALSE(swaps.empty());
        bool found = false;
        for (const Swap& swap : swaps) found = found || (swap.from == c.from && swap.to == c.to);
        EXPECT_TRUE(found);
        EXPECT_NE(twin.find(std::string("\"") + c.to + "\""), std::string::npos) << twin;
    }
}

// The examples name rows by id and by name in every kind of request: fewer twins would mean that the table
// or the world's rows were lost, and the twin run would hold nothing.
TEST(TwinRunTable, TwinsMostCandidates) {
    size_t twinned = 0;
    for (const std::string& file : candidateFiles()) {
        std::vector<Swap> swaps;
        if (!twinOf(file, swaps).empty()) ++twinned;
    }
    EXPECT_GE(twinned, 30u);
}
