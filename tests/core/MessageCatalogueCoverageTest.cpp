// Every message id that the sources name has a text in the host's catalogue, so that no user or log line
// ever reads a bare hex id; and where a call formats an id with arguments, the text takes as many as the
// call passes. The sources are scanned, so a new id is covered without an edit here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/log/EvGetLocText.h"
#include "host/log/EvMessageCatalogue.h"

namespace {

namespace fs = std::filesystem;

// Event message ids: a facility byte of the event families the system raises, then 00, then four digits.
const std::regex kMessageId(R"(\b0x(0d|23|24|3e|41|50|54|55)00[0-9a-fA-F]{4}\b)");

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
    std::regex name;
    std::size_t idAt;
    std::size_t fixedAfter;
    const char* onlyIn;  // a path fragment, when another function of that name exists elsewhere
};

const std::vector<FormattingCall>& formattingCalls() {
    static const std::vector<FormattingCall> calls = {
        {std::regex(R"(\bEvGetLocText\()"), 0, 3, ""},
        {std::regex(R"(\bsetCatalogueError\()"), 1, 0, ""},
        {std::regex(R"(\bsetError\()"), 1, 0, "policies/"},
        {std::regex(R"(\bwork\.refuse\()"), 0, 0, ""},
        {std::regex(R"([^.>]\brefuse\()"), 0, 1, "rules/CopyValidation"},
        {std::regex(R"(\bfailWith\()"), 1, 0, ""},
        {std::regex(R"(\banswerError\()"), 0, 0, "policies/ScaleoutStoragePools"},
        {std::regex(R"(\bcatalogueText\()"), 0, 1, "policies/"},
        {std::regex(R"(\baddAuditParam\()"), 2, 0, ""},
        {std::regex(R"(\bnote\()"), 0, 0, "controls/"},
        {std::regex(R"(\bpolicycontrols::text\()"), 0, 1, "controls/"},
        {std::regex(R"([^.>]\bfail\()"), 0, 0, "controls/ContentIndexingControl"},
    };
    return calls;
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
        for (auto it = std::sregex_iterator(file.text.begin(), file.text.end(), kMessageId);
             it != std::sregex_iterator(); ++it)
            firstUse.emplace(idOf(it->str()),
                             file.path + ":" + std::to_string(lineOf(file.text, it->position())));
        for (const FormattingCall& call : formattingCalls()) {
            if (file.path.find(call.onlyIn) == std::string::npos) continue;
            for (auto it = std::sregex_iterator(file.text.begin(), file.text.end(), call.name);
                 it != std::sregex_iterator(); ++it) {
                const std::size_t open = static_cast<std::size_t>(it->position() + it->length()) - 1;
                const std::vector<std::string> args = callArguments(file.text, open);
                if (args.size() <= call.idAt) continue;
                std::smatch id;
                if (!std::regex_search(args[call.idAt], id, kMessageId)) continue;
                const std::size_t passed = args.size() - call.idAt - 1 - call.fixedAfter;
                const std::string* text = catalogue.find(idOf(id.str()), 0);
                if (text && argumentsTaken(*text) != passed)
                    wrongCounts.push_back(id.str() + " at " + file.path + ":" +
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

}  // namespace
