// A request reaches only what its user may change, and acts on the objects it names by their whole ids.
// Through the real host program on the example world: the holes found by sending the examples as a hostile
// user would, each as the user who tried it; then two sweeps over every example request, which hold the
// rule for handlers still to come: each integer beyond 32 bits, and a copy of another policy named under
// the sender's own policy.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"
#include "ExampleWorld.h"

namespace {

// Why the run is not a refusal that changed nothing (its refusal's alert aside), or "". The refusal is the
// exit status 3, or the answer's own error fields holding `refusal` where the host reads no result from the
// answer (exit 0).
std::string notARefusal(const ExampleOutcome& o, const std::string& refusal) {
    if (!o.verdict.empty()) return "not sent: " + o.verdict;
    const bool said = !refusal.empty() && o.run.output.find(refusal) != std::string::npos;
    if (o.run.exitCode != 3 && !(o.run.exitCode == 0 && said))
        return "exit " + std::to_string(o.run.exitCode);
    if (!refusal.empty() && !said) return "no \"" + refusal + "\"";
    if (!o.changed.empty()) return "changed " + joinedNames(o.changed);
    if (o.audited) return "audited a change";
    return "";
}

constexpr const char* kNotOfPolicy = "is not a copy of storage policy";
constexpr const char* kOutOfRange = "in the request is out of range.";
// The media-agent rule on, and the guest managing media agent ma-north (101) alone: the rule admits it to
// global storage policy 6, whose only data path goes through ma-north, and to no other policy.
constexpr const char* kGuestManagesMaNorth =
    "INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', "
    "1);\n"
    "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 101, 8);\n";
// The copy record of the copy request: copy 1 of policy 2, and the same copy named under policy 3.
constexpr const char* kCopy1OfPolicy2 = "record 4023 hex 0200000001000000010000000200000000";
constexpr const char* kCopy1UnderPolicy3 = "record 4023 hex 0200000001000000010000000300000000";

struct HostileCase {
    const char* what;
    const char* file;
    const char* user;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* refusal;  // what the answer says
    const char* worldSql = "";
    const char* hidden = "";  // what a refused read must not show
    std::string text = "";    // sent instead of the file's text, when not empty
};

// Copy 7 of global storage policy 6 gets a data path through ma-south (102) by a copy update whose failover
// item adds it with data path id -1.
std::string addedDataPathThroughMaSouth() {
    return "handle 0x0000000000000001\nrecord 4001 int 3\n"
           "record 4023 hex "
           "0200000001000000070000000600000000000000000000000000000000000000010000000100000000000000000000000"
           "0"
           "00000000000000000000000000000000000000000000000000000000000000000000000000005072696d61727900\n"
           "record 8345 hex "
           "02000000070000006600000002000000020000000100000001000000ffffffff00100000400000000000000000000000"
           "0000000000000000\n"
           "record 8075 int 1\nrecord 4025 hex 0100000044656661756c742073706172652067726f757000\n"
           "record 4026 hex 010000004469736b206c696272617279203100\n";
}

TEST(RequestReach, EachHoleFoundIsRefusedAndChangesNothing) {
    const std::string binaryCopy = "configuration/setArchiveGroupCopy.records";
    const std::vector<HostileCase> cases = {
        // A copy named with a policy is a copy of that policy (the operator has rights on policy 2 only).
        {"mark media full of copy 3 (policy 3) under policy 2",
         "operations/onMsgMarkMediaFull.xml",
         "2",
         {{"copyId=\"1\"", "copyId=\"3\""}},
         kNotOfPolicy},
        {"seal the store of copy 3 (policy 3) under policy 2",
         "operations/onMsgSealSIDBStore.xml",
         "2",
         {{"copyId=\"9\"", "copyId=\"3\""}, {"storagePolicyId=\"8\"", "storagePolicyId=\"2\""}},
         kNotOfPolicy},
        {"binary mark media full (43) of copy 1 under policy 3",
         binaryCopy.c_str(),
         "2",
         {{"record 4001 int 1", "record 4001 int 43"}, {kCopy1OfPolicy2, kCopy1UnderPolicy3}},
         kNotOfPolicy},
        {"binary mark SILO media full (167) of copy 1 under policy 3",
         binaryCopy.c_str(),
         "2",
         {{"record 4001 int 1", "record 4001 int 167"}, {kCopy1OfPolicy2, kCopy1UnderPolicy3}},
         kNotOfPolicy},
        {"binary migrate media (45) of copy 1 under policy 3",
         binaryCopy.c_str(),
         "2",
         {{"record 4001 int 1", "record 4001 int 45"}, {kCopy1OfPolicy2, kCopy1UnderPolicy3}},
         kNotOfPolicy},
        {"binary seal (153) of copy 1 under policy 3",
         binaryCopy.c_str(),
         "2",
         {{"record 4001 int 1", "record 4001 int 153"}, {kCopy1OfPolicy2, kCopy1UnderPolicy3}},
         kNotOfPolicy},
        {"binary data path addition (168) to copy 1 under policy 3",
         "configuration/setArchiveGroupCopy.addDataPath.records",
         "2",
         {{kCopy1OfPolicy2, kCopy1UnderPolicy3}},
         kNotOfPolicy},
        // Every number read whole and bounded, never cut.
        {"dedupe link of copy 2 + 2^32",
         "controls/onMsgUseGlobalDedupePolicy.xml",
         "1",
         {{"copyId=\"2\"", "copyId=\"4294967298\""}},
         kOutOfRange},
        {"aux copy link to policy 5 + 2^32",
         "controls/onMsgUseGlobalAuxCopyPolicy.xml",
         "1",
         {{"globalPolicyId=\"5\"", "globalPolicyId=\"4294967301\""}},
         kOutOfRange},
        {"storage policy link to policy 6 + 2^32",
         "controls/onMsgUseGlobalPolicy.xml",
         "1",
         {{"storagePolicyId=\"6\"", "storagePolicyId=\"4294967302\""}},
         kOutOfRange},
        {"start over of policy 2 + 2^32",
         "operations/onMsgStartOver.xml",
         "1",
         {{"storagePolicyId=\"2\"", "storagePolicyId=\"4294967298\""}},
         kOutOfRange},
        {"seal of copy 9 + 2^32",
         "operations/onMsgSealSIDBStore.xml",
         "1",
         {{"copyId=\"9\"", "copyId=\"4294967305\""}},
         kOutOfRange},
        {"job operation naming policy 2 + 2^32",
         "operations/onMsgJobOperationCopy.xml",
         "1",
         {{"storagePolicyId=\"2\"", "storagePolicyId=\"4294967298\""}},
         kOutOfRange},
        {"passphrase client 201 + 2^32 of a new key provider",
         "operations/onMsgAddEncKeyProvider.xml",
         "1",
         {{"clientId=\"201\"", "clientId=\"4294967497\""}},
         kOutOfRange},
        {"passphrase client 201 + 2^32 of a changed key provider",
         "operations/onMsgModifyEncKeyProvider.xml",
         "1",
         {{"clientId=\"201\"", "clientId=\"4294967497\""}},
         kOutOfRange},
        {"media of archive file 1 + 2^32",
         "queries/onMsgGetMediaByAfileOffset.xml",
         "1",
         {{"archFileId=\"1\"", "archFileId=\"4294967297\""}},
         kOutOfRange},
        {"an operation record + 2^32",
         binaryCopy.c_str(),
         "1",
         {{"record 4001 int 1", "record 4001 int64 4294967297"}},
         kOutOfRange},
        // The media-agent right of a data path added with id -1.
        {"a data path added through ma-south by a user who manages ma-north alone",
         "configuration/setArchiveGroupCopy.update.records",
         "3",
         {},
         "may not manage media agent [102]",
         kGuestManagesMaNorth,
         "",
         addedDataPathThroughMaSouth()},
        // The WORM guard holds for 0.
        {"a WORM copy's retention set to 0 days by the operator",
         "copies/onMsgUpdateArchiveGroupCopy.worm.xml",
         "2",
         {{"retentionDays=\"180\" retentionCycles=\"6\"", "retentionDays=\"0\""}},
         "Reducing the retention of a WORM copy is not allowed."},
        // Reads gated like their siblings.
        {"copy precedence of subclient 1 read by the guest",
         "operations/onMsgGetStoragePolicyCopyPrecendence.xml",
         "3",
         {},
         "does not have permission [4] on entity [17:2]",
         "",
         "Daily backups"},
        {"cloud storage of every media agent read by the guest",
         "operations/onMsgGetLumoraStorageInfo.xml",
         "3",
         {},
         "may not see everything",
         "",
         "storageUsage"},
        {"provisioning policies of policy 2 read by the guest",
         "queries/onMsgListProvisionPolicyAndResourcePool.xml",
         "3",
         {},
         "may not see storage policy [2]"},
        {"the stream limit of policy 2 read by the guest",
         "queries/onMsgGetGlobalAuxCopyPolicyList.xml",
         "3",
         {},
         "may not see storage policy [2]",
         "",
         "maxStreams"},
        // No answer before the rights test, nor a success for a policy that does not exist.
        {"a mining create with mining off by the guest",
         "controls/onMsgStoragePolicyMiningControl.xml",
         "3",
         {{"enabled=\"1\"", "enabled=\"0\""}},
         "does not have permission [226] on entity [17:2]"},
        {"content indexing created for policy 99",
         "controls/onMsgContentIndexingControl.xml",
         "1",
         {{"rules storagePolicyId=\"2\"", "rules storagePolicyId=\"99\""}},
         "The request names something that does not exist."},
        {"content indexing created for policy 0",
         "controls/onMsgContentIndexingControl.xml",
         "1",
         {{"rules storagePolicyId=\"2\"", "rules storagePolicyId=\"0\""}},
         "The request names something that does not exist."},
    };
    std::vector<ExampleRun> runs;
    for (const HostileCase& c : cases) {
        ExampleRun& run = runs.emplace_back();
        run.file = c.file;
        run.user = c.user;
        run.text = !c.text.empty() ? c.text : edited(exampleText(c.file), c.edits);
        run.worldSql = c.worldSql;
        if (!c.edits.empty()) ASSERT_FALSE(run.text.empty()) << c.what << ": an edit does not apply";
    }
    const std::vector<ExampleOutcome> outcomes = runExamples(runs);
    ASSERT_EQ(outcomes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const HostileCase& c = cases[i];
        const ExampleOutcome& o = outcomes[i];
        EXPECT_EQ(notARefusal(o, c.refusal), "") << c.what << " (user " << c.user << "):\n"
                                                 << o.run.output << o.run.errors;
        EXPECT_EQ(o.brokenState, "") << c.what << " (user " << c.user << "):\n" << o.run.output;
        if (*c.hidden)
            EXPECT_EQ(o.run.output.find(c.hidden), std::string::npos) << c.what << ":\n" << o.run.output;
    }
}

// ---- The sweeps ----

constexpr std::int64_t kTwoTo32 = std::int64_t{1} << 32;

// Fields kept in 64 bits by design: a run that does not refuse them acts on the whole value, which names
// nothing in the example world, so it changes nothing.
bool keptWhole(const std::string& name) {
    for (const char* whole : {"jobId", "archFileId", "offset", "length", "record 2180", "record 16111"})
        if (name == whole) return true;
    return false;
}

// Integer attributes a request's header carries for the host to replace (the user), and texts that hold
// digits (a DFM pool key) are not numbers of the request.
bool notARequestNumber(const std::string& file, const std::string& name) {
    return name == "userId" || (name == "poolId" && (file.find("OC6") != std::string::npos ||
                                                     file.find("VFiler") != std::string::npos));
}

bool insideComment(const std::string& text, size_t at) {
    const size_t opened = text.rfind("<!--", at);
    if (opened == std::string::npos) return false;
    const size_t closed = text.find("-->", opened);
    return closed == std::string::npos || closed > at;
}

struct NumberVariant {
    std::string file;
    std::string field;
    std::string text;
};

// Each integer attribute (outside comments) and each integer record of the example in turn, plus 2^32.
std::vector<NumberVariant> numbersBeyond32Bits(const std::string& file) {
    std::vector<NumberVariant> variants;
    const std::string text = exampleText(file);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0) {
        static const std::regex attribute(R"re(\s([A-Za-z][A-Za-z0-9]*)="(-?[0-9]+)")re");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute);
             it != std::sregex_iterator(); ++it) {
            if (insideComment(text, static_cast<size_t>(it->position(0)))) continue;
            const std::string name = (*it)[1];
            if (notARequestNumber(file, name)) continue;
            const std::string value = std::to_string(std::stoll((*it)[2]) + kTwoTo32);
            std::string changed = text;
            changed.replace(static_cast<size_t>(it->position(2)), static_cast<size_t>(it->length(2)), value);
            variants.push_back({file, name, changed});
        }
    } else {
        static const std::regex record(R"(^record ([0-9]+) int(64)? (-?[0-9]+)$)");
        std::istringstream lines(text);
        std::string line;
        size_t offset = 0;
        while (std::getline(lines, line)) {
            std::smatch m;
            // The spare group and library records hold an id and then a name: their 8 bytes are not a
            // 64-bit number.
            if (std::regex_match(line, m, record) && m[1] != "4025" && m[1] != "4026") {
                std::string changed = text;
                changed.replace(
                    offset, line.size(),
                    "record " + m[1].str() + " int64 " + std::to_string(std::stoll(m[3]) + kTwoTo32));
                variants.push_back({file, "record " + m[1].str(), changed});
            }
            offset += line.size() + 1;
        }
    }
    return variants;
}

// Each run starts a process of the sanitized program, which costs the most: a field of a handler is tried
// once, in the first example of the handler that has it.
TEST(RequestReach, EveryIntegerBeyond32BitsIsRefusedOrKeptWhole) {
    std::vector<NumberVariant> variants;
    std::set<std::string> tried;
    for (const std::string& file : exampleRequestFiles()) {
        const std::string name = std::filesystem::path(file).filename().string();
        const std::string handler = name.substr(0, name.find('.'));
        for (NumberVariant& v : numbersBeyond32Bits(file))
            if (tried.insert(handler + " " + v.field).second) variants.push_back(std::move(v));
    }
    ASSERT_GT(variants.size(), 200u);
    std::vector<ExampleRun> runs;
    for (const NumberVariant& v : variants) runs.push_back({v.file, "1", v.text, "", "", ""});
    const std::vector<ExampleOutcome> outcomes = runExamples(runs);
    ASSERT_EQ(outcomes.size(), variants.size());
    for (size_t i = 0; i < variants.size(); ++i) {
        const NumberVariant& v = variants[i];
        const ExampleOutcome& o = outcomes[i];
        EXPECT_EQ(o.brokenState, "") << v.file << " " << v.field << " + 2^32:\n" << o.run.output;
        if (notARefusal(o, kOutOfRange).empty()) continue;
        if (keptWhole(v.field)) {
            EXPECT_TRUE(o.verdict.empty() && o.changed.empty() && !o.audited)
                << v.file << " " << v.field << " acted on a cut value: changed " << joinedNames(o.changed)
                << "\n"
                << o.run.output;
            continue;
        }
        ADD_FAILURE() << v.file << " " << v.field << " + 2^32: " << notARefusal(o, kOutOfRange) << "\n"
                      << o.run.output << o.run.errors;
    }
}

// The change examples that name a copy with a policy, as the operator (rights on policy 2 only) would send
// them: the policy its own, the copy one of policy 3. XML: every storage policy id becomes 2 and every copy
// id above 0 becomes 3; the copy request's copy record names copy 3 of policy 2.
std::string copyOfAnotherPolicy(const std::string& file) {
    for (const char* read : {"/onMsgGet", "/check"})
        if (file.find(read) != std::string::npos) return "";
    if (file.rfind("queries/", 0) == 0) return "";
    std::string text = exampleText(file);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0) {
        static const std::regex policy(R"re(storagePolicyId="-?[0-9]+")re");
        static const std::regex copy(R"re(copyId="[1-9][0-9]*")re");
        if (!std::regex_search(text, policy) || !std::regex_search(text, copy)) return "";
        text = std::regex_replace(text, policy, "storagePolicyId=\"2\"");
        return std::regex_replace(text, copy, "copyId=\"3\"");
    }
    // Domain and copy number (8 bytes), then the copy id and the policy id.
    const std::string record = "record 4023 hex ";
    const size_t at = text.find(record);
    if (at == std::string::npos || text.size() < at + record.size() + 32) return "";
    return text.replace(at + record.size() + 16, 16, "0300000002000000");
}

TEST(RequestReach, ACopyOfAnotherPolicyUnderTheSendersOwnIsRefused) {
    std::vector<ExampleRun> runs;
    for (const std::string& file : exampleRequestFiles())
        if (std::string text = copyOfAnotherPolicy(file); !text.empty())
            runs.push_back({file, "2", text, "", "", ""});
    ASSERT_GT(runs.size(), 10u);
    const std::vector<ExampleOutcome> outcomes = runExamples(runs);
    ASSERT_EQ(outcomes.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const ExampleOutcome& o = outcomes[i];
        // Refused in whatever words the handler's own test chose; what matters is that nothing changed.
        std::string why = notARefusal(o, "");
        if (why == "exit 0" && (o.run.output.find(kNotOfPolicy) != std::string::npos ||
                                o.run.output.find("does not have permission") != std::string::npos))
            why.clear();
        EXPECT_EQ(why, "") << runs[i].file << ":\n" << runs[i].text << "\n" << o.run.output << o.run.errors;
        EXPECT_EQ(o.brokenState, "") << runs[i].file << ":\n" << o.run.output;
    }
}

}  // namespace
