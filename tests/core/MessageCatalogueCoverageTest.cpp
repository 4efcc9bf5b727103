// Every message id that the sources name has a text in the host's catalogue, so that no user or log line
// ever reads a bare hex id; and where a call formats an id with arguments, the text takes as many as the
// call passes. The sources are scanned, so a new id is covered without an edit here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/log/EvGetLocText.h"
#include "host/log/EvMessageCatalogue.h"

namespace {

namespace fs = std::filesystem;

// The scans below are plain string searches: the test and the sources are read with the sanitizers on,
// where a regular expression engine takes half a minute over the tree.
bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Event message ids: "0x", a facility byte of the event families the system raises, then 00, then four hex
// digits, standing as a word of its own. Where the next one starts at or after `from`; npos when none does.
constexpr std::size_t kMessageIdLength = 10;
std::size_t findMessageId(const std::string& text, std::size_t from) {
    static const char* const kFacilities[] = {"0d", "23", "24", "3e", "41", "50", "54", "55"};
    for (std::size_t at = text.find("0x", from); at != std::string::npos; at = text.find("0x", at + 1)) {
        if (at + kMessageIdLength > text.size()) break;
        if ((at > 0 && isWordCharacter(text[at - 1])) ||
            (at + kMessageIdLength < text.size() && isWordCharacter(text[at + kMessageIdLength])))
            continue;
        const bool facility = std::any_of(std::begin(kFacilities), std::end(kFacilities),
                                          [&](const char* f) { return text.compare(at + 2, 2, f) == 0; });
        if (!facility || text.compare(at + 4, 2, "00") != 0) continue;
        if (std::all_of(text.begin() + static_cast<long>(at) + 6, text.begin() + static_cast<long>(at) + 10,
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            return at;
    }
    return std::string::npos;
}

fs::path sourceRoot() { return ARCHMGR_SOURCE_DIR; }

struct SourceFile {
    std::string path;
    std::string text;
};

std::vector<SourceFile> sources() {
    std::vector<SourceFile> files;
    const fs::path root = sourceRoot();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // Tests name ids to check them; build folders hold copies.
            if (it.depth() == 0 &&
                (name == "tests" || name == "bench" || name.rfind("build", 0) == 0 || name[0] == '.'))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(it->path());
        std::stringstream text;
        text << in.rdbuf();
        files.push_back({fs::relative(it->path(), root).string(), text.str()});
    }
    return files;
}

unsigned long idOf(const std::string& literal) { return std::stoul(literal, nullptr, 16); }

int lineOf(const std::string& text, std::size_t at) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The arguments of the call whose '(' is at `open`, split at top-level commas; empty when the call does
// not close.
std::vector<std::string> callArguments(const std::string& text, std::size_t open) {
    std::vector<std::string> args;
    std::string current;
    int depth = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
            current.append(text, start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') {
            if (depth == 0) {
                if (!current.empty() || !args.empty()) args.push_back(current);
                return args;
            }
            --depth;
        }
        if (c == ',' && depth == 0) {
            args.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    return {};
}

// The calls that format an id's text with the arguments after it: where the id stands and how many
// arguments between it and the text's own are not the text's (buffer, size, locale, a log line).
struct FormattingCall {
    const char* name;  // up to its '('
    bool notAMember;   // only where it is not called on an object (after '.' or '->')
    std::size_t idAt;
    std::size_t fixedAfter;
    const char* onlyIn;           // a path fragment, when another function of that name exists elsewhere
    const char* notIn = nullptr;  // a path fragment where a function of that name takes other arguments
};

const std::vector<FormattingCall>& formattingCalls() {
    static const std::vector<FormattingCall> calls = {
        {"EvGetLocText(", false, 0, 3, ""},
        {"setCatalogueError(", false, 1, 0, ""},
        {"setError(", false, 1, 0, "policies/"},
        {"work.refuse(", false, 0, 0, ""},
        {"refuse(", true, 0, 1, "rules/CopyValidation"},
        {"failWith(", false, 1, 0, ""},
        {"answerError(", false, 0, 0, "policies/ScaleoutStoragePools"},
        {"catalogueText(", false, 0, 1, "", "queries/"},
        {"catalogue(", true, 0, 0, "configuration/CopyUpdateByMessage"},
        {"catalogue(", true, 0, 0, "rules/CopyChangeDescription"},
        {"addAuditParam(", false, 2, 0, ""},
        {"note(", false, 0, 0, "controls/"},
        {"policycontrols::text(", false, 0, 1, "controls/"},
        {"fail(", true, 0, 0, "controls/ContentIndexingControl"},
    };
    return calls;
}

// Where the '(' of each call of `call` in the text stands: its name starts a word and, for a call that is
// not a member's, follows a character other than '.' and '>' that no earlier call's name took.
std::vector<std::size_t> callOpenings(const std::string& text, const FormattingCall& call) {
    const std::string name = call.name;
    std::vector<std::size_t> opens;
    std::size_t end = 0;
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if (at > 0 && isWordCharacter(text[at - 1])) continue;
        if (call.notAMember ? at == 0 || at - 1 < end || text[at - 1] == '.' || text[at - 1] == '>'
                            : at < end)
            continue;
        opens.push_back(at + name.size() - 1);
        end = at + name.size();
    }
    return opens;
}

// The number of arguments a catalogue text takes: its conversions, or the highest position named.
std::size_t argumentsTaken(const std::string& text) {
    std::size_t sequential = 0, highest = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t position = 0;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            position = position * 10 + static_cast<std::size_t>(text[j++] - '0');
        if (j < text.size() && text[j] == '$' && position > 0)
            highest = std::max(highest, position);
        else
            ++sequential;
    }
    return std::max(sequential, highest);
}

TEST(MessageCatalogueCoverage, EveryIdInTheSourcesHasATextThatTakesTheArgumentsItsCallersPass) {
    const EvMessageCatalogue catalogue = EvMessageCatalogue::load(EvCataloguePath());
    ASSERT_TRUE(catalogue.loaded()) << EvCataloguePath();
    EXPECT_EQ(catalogue.skippedLines(), 0u);

    std::map<unsigned long, std::string> firstUse;
    std::vector<std::string> wrongCounts;
    for (const SourceFile& file : sources()) {
        for (std::size_t at = 0; (at = findMessageId(file.text, at)) != std::string::npos;
             at += kMessageIdLength)
            firstUse.emplace(idOf(file.text.substr(at, kMessageIdLength)),
                             file.path + ":" + std::to_string(lineOf(file.text, at)));
        for (const FormattingCall& call : formattingCalls()) {
            if (file.path.find(call.onlyIn) == std::string::npos ||
                (call.notIn && file.path.find(call.notIn) != std::string::npos))
                continue;
            for (const std::size_t open : callOpenings(file.text, call)) {
                const std::vector<std::string> args = callArguments(file.text, open);
                if (args.size() <= call.idAt) continue;
                const std::size_t idStart = findMessageId(args[call.idAt], 0);
                if (idStart == std::string::npos) continue;
                const std::string id = args[call.idAt].substr(idStart, kMessageIdLength);
                const std::size_t passed = args.size() - call.idAt - 1 - call.fixedAfter;
                const std::string* text = catalogue.find(idOf(id), 0);
                if (text && argumentsTaken(*text) != passed)
                    wrongCounts.push_back(id + " at " + file.path + ":" +
                                          std::to_string(lineOf(file.text, open)) + " passes " +
                                          std::to_string(passed) + ", its text takes " +
                                          std::to_string(argumentsTaken(*text)) + ": " + *text);
            }
        }
    }
    ASSERT_GT(firstUse.size(), 100u) << "the scan found too few ids under " << sourceRoot();
    std::vector<std::string> missing;
    for (const auto& [id, where] : firstUse)
        if (!catalogue.find(id, 0)) {
            std::ostringstream line;
            line << "0x" << std::hex << id << " (" << where << ")";
            missing.push_back(line.str());
        }
    EXPECT_TRUE(missing.empty()) << missing.size() << " ids without a text, the first: " << missing.front();
    for (const std::string& wrong : wrongCounts) ADD_FAILURE() << wrong;
}

TEST(MessageCatalogueCoverage, ArgumentsAreCountedAsTheFormatterTakesThem) {
    struct Case {
        const char* text;
        std::size_t taken;
    };
    for (const Case& c : {Case{"No argument, 100%% sure.", 0}, Case{"[%s] of [%d]", 2},
                          Case{"%lu %I64d %-5.2f", 3}, Case{"%2$s before %1$s", 2}})
        EXPECT_EQ(argumentsTaken(c.text), c.taken) << c.text;
}

TEST(MessageCatalogueCoverage, IdsAndCallsAreFoundOnlyWhereTheyStandAsWords) {
    struct IdCase {
        const char* text;
        std::size_t at;
    };
    for (const IdCase& c : {IdCase{"id = 0x0d001234;", 5}, IdCase{"(0x3e00ABcd)", 1}, IdCase{"0x55000000", 0},
                            IdCase{"0x0D001234", std::string::npos}, IdCase{"a0x0d001234", std::string::npos},
                            IdCase{"0x0d0012345", std::string::npos}, IdCase{"0x0d011234", std::string::npos},
                            IdCase{"0x99001234", std::string::npos}, IdCase{"0x0d00123", std::string::npos},
                            IdCase{"0x0d00123g 0x24001234", 11}})
        EXPECT_EQ(findMessageId(c.text, 0), c.at) << c.text;

    const FormattingCall fail{"fail(", true, 0, 0, ""};
    EXPECT_EQ(callOpenings("a.fail(1); fail(2); p->fail(3); failWith(4); (fail(5)", fail),
              (std::vector<std::size_t>{15, 50}));
    const FormattingCall text{"EvGetLocText(", false, 0, 3, ""};
    EXPECT_EQ(callOpenings("EvGetLocText(1); myEvGetLocText(2); x.EvGetLocText(3)", text),
              (std::vector<std::size_t>{12, 50}));
}

}  // namespace
