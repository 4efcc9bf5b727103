// A change of a copy's data paths reaches that copy's paths only, through the real host program on the
// example world: an item that names a path of another policy's copy or of another copy of the same policy,
// another copy, or a path that does not exist refuses the whole request, by message and by XML, for the
// operator who holds rights on policy 2 alone and for the administrator alike. Every data path of the world
// and the audit records stay as they were. All cases are sent by one start of the program.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"

namespace {

constexpr int kDisable = 0x08, kPreferred = 0x10, kSpareGroup = 0x40;

struct Case {
    const char* name;
    const char* example;  // under examples/requests
    const char* user;
    std::pair<std::string, std::string> edit;  // text replaced in the example
    const char* refusal;                       // the reason the answer gives
};

constexpr const char* kCopyUpdateMessage = "configuration/setArchiveGroupCopy.update.records";
constexpr const char* kDataPathAdditionMessage = "configuration/setArchiveGroupCopy.addDataPath.records";
constexpr const char* kCopyUpdate = "copies/onMsgUpdateArchiveGroupCopy.datapath.xml";
constexpr const char* kCopyCreation = "copies/onMsgCreateArchiveGroupCopy.xml";
constexpr const char* kPolicyCreation = "policies/onMsgCreateArchiveGroup.xml";

// An item of the binary request, placed before the record that runs the operation.
std::pair<std::string, std::string> withItem(const DataPathItem& item) {
    return {"record 4026", dataPathItemRecord(item) + "record 4026"};
}
// The data path element of the XML update replaced by one with these contents.
constexpr const char* kUpdatedPath =
    "<operation add=\"1\"/>\n      <zorozUdede clientId=\"101\"/>\n      <library libraryId=\"1\"/>\n      "
    "<drivePool drivePoolId=\"1\"/>\n      <spareGroup spareGroupId=\"1\"/>";
std::pair<std::string, std::string> withPath(const std::string& contents) { return {kUpdatedPath, contents}; }
// A data path list given to a copy that the request creates.
std::pair<std::string, std::string> withCreatedPath(const char* after, const std::string& contents) {
    return {after, std::string(after) + "<dataPaths>" + contents + "</dataPaths>"};
}

// Path 3 is the default path of copy 3 (policy 3), path 4 its second; path 1 that of copy 1 (policy 2).
constexpr const char* kNotOfCopy2 = "Data path [3] is not a data path of storage policy copy [2].";
constexpr const char* kPath1NotOfCopy2 = "Data path [1] is not a data path of storage policy copy [2].";
constexpr const char* kPath4NotOfCopy2 = "Data path [4] is not a data path of storage policy copy [2].";
constexpr const char* kNoPath99 = "Data path [99] does not exist.";
constexpr const char* kNotOfNewCopy = "Data path [3] is not a data path of the new storage policy copy.";

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // By message: the item's data path id, or the copy it looks a path up by.
        {"OtherPolicysPathByMessage", kCopyUpdateMessage, "2", withItem({2, 101, 1, kDisable, 1, 3}),
         kNotOfCopy2},
        {"OtherPolicysPathByMessageAsAdministrator", kCopyUpdateMessage, "1",
         withItem({2, 101, 1, kDisable, 1, 3}), kNotOfCopy2},
        {"OtherPolicysPathMadePreferredByMessage", kCopyUpdateMessage, "2",
         withItem({2, 102, 2, kPreferred, 1, 4}), kPath4NotOfCopy2},
        {"OtherPolicysPathMovedByMessage", kCopyUpdateMessage, "2", withItem({2, 101, 1, kSpareGroup, 2, 3}),
         kNotOfCopy2},
        {"OtherPolicysCopyByMessage", kCopyUpdateMessage, "2", withItem({3, 101, 1, kDisable, 1, 0}),
         "A data path change of storage policy copy [2] names storage policy copy [3]."},
        {"SamePolicysOtherCopyPathByMessage", kCopyUpdateMessage, "1", withItem({2, 101, 1, kDisable, 1, 1}),
         kPath1NotOfCopy2},
        {"SamePolicysOtherCopyByMessage", kCopyUpdateMessage, "2", withItem({1, 101, 1, kDisable, 1, 0}),
         "A data path change of storage policy copy [2] names storage policy copy [1]."},
        {"PathThatDoesNotExistByMessage", kCopyUpdateMessage, "1", withItem({2, 101, 1, kDisable, 1, 99}),
         kNoPath99},
        // The data-path addition applies no item of the request, and carries none that reaches another copy.
        {"OtherPolicysPathWithADataPathAddition", kDataPathAdditionMessage, "2",
         withItem({1, 101, 1, kDisable, 1, 3}),
         "Data path [3] is not a data path of storage policy copy [1]."},

        // By XML: the data path a change names, or the copy it names.
        {"OtherPolicysPathByXml", kCopyUpdate, "2",
         withPath("<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"3\"/>"), kNotOfCopy2},
        {"OtherPolicysPathByXmlAsAdministrator", kCopyUpdate, "1",
         withPath("<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"3\"/>"), kNotOfCopy2},
        {"OtherPolicysPathMadePreferredByXml", kCopyUpdate, "2",
         withPath("<operation add=\"1\" makePreferred=\"1\"/><dataPath dataPathId=\"4\"/>"),
         kPath4NotOfCopy2},
        {"OtherPolicysPathMovedByXml", kCopyUpdate, "2",
         withPath("<operation add=\"1\" changeSpareGroup=\"1\"/><spareGroup spareGroupId=\"2\"/>"
                  "<dataPath dataPathId=\"3\"/>"),
         kNotOfCopy2},
        {"SamePolicysOtherCopyPathByXml", kCopyUpdate, "1",
         withPath("<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"1\"/>"), kPath1NotOfCopy2},
        {"SamePolicysOtherCopyByXml", kCopyUpdate, "2",
         withPath("<operation disable=\"1\"/><copy copyId=\"1\"/><zorozUdede clientId=\"102\"/><library "
                  "libraryId=\"1\"/><drivePool drivePoolId=\"2\"/><spareGroup spareGroupId=\"1\"/>"),
         "A data path change of storage policy copy [2] names storage policy copy [1]."},
        {"PathThatDoesNotExistByXml", kCopyUpdate, "1",
         withPath("<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"99\"/>"), kNoPath99},
        // A copy or policy that the request creates has no data path yet.
        {"OtherPolicysPathInACopyCreation", kCopyCreation, "2",
         withCreatedPath("<spareMediaGroup spareMediaGroupId=\"1\"/>",
                         "<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"3\"/>"),
         kNotOfNewCopy},
        {"OtherPolicysPathInACopyCreationAsAdministrator", kCopyCreation, "1",
         withCreatedPath("<spareMediaGroup spareMediaGroupId=\"1\"/>",
                         "<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"3\"/>"),
         kNotOfNewCopy},
        {"SamePolicysCopyInACopyCreation", kCopyCreation, "1",
         withCreatedPath(
             "<spareMediaGroup spareMediaGroupId=\"1\"/>",
             "<operation disable=\"1\"/><copy copyId=\"1\"/><zorozUdede clientId=\"101\"/><library "
             "libraryId=\"1\"/><drivePool drivePoolId=\"1\"/><spareGroup spareGroupId=\"1\"/>"),
         "A data path change of the new storage policy copy names storage policy copy [1]."},
        {"OtherPolicysPathInAPolicyCreation", kPolicyCreation, "1",
         withCreatedPath("<zorozUdede clientId=\"101\" clientName=\"ma-north\"/>",
                         "<operation add=\"1\" disable=\"1\"/><dataPath dataPathId=\"3\"/>"),
         kNotOfNewCopy},
    };
    return all;
}

// Every data path of the world, then the audit records.
constexpr const char* kState =
    "SELECT DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId FROM MMDataPath ORDER BY "
    "DataPathId; SELECT COUNT(*) FROM EvAuditRecords;";
constexpr const char* kWorldState =
    "1|1|1|101|7|1\n2|2|2|102|7|1\n3|3|1|101|7|1\n4|3|2|102|6|1\n5|4|2|102|7|1\n6|5|2|102|7|1\n"
    "7|6|1|101|7|1\n8|7|1|101|7|1\n9|8|3|101|7|2\n10|8|4|102|6|2\n11|9|1|101|7|1\n0\n";

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent = [] {
        std::vector<ExampleRun> runs;
        std::vector<std::string> names;
        for (const Case& c : cases()) {
            names.push_back("AnItemBeyondTheCopyRefusesTheRequestAndChangesNothing/" + std::string(c.name));
            ExampleRun& run = runs.emplace_back();
            run.file = c.example;
            run.user = c.user;
            run.text = edited(exampleText(c.example), {c.edit});
            run.stateSql = kState;
        }
        return runExamplesOfSuite("Cases/DataPathReach", names, runs);
    }();
    return sent;
}

class DataPathReach : public ::testing::TestWithParam<size_t> {};

TEST_P(DataPathReach, AnItemBeyondTheCopyRefusesTheRequestAndChangesNothing) {
    const Case& c = cases()[GetParam()];
    ASSERT_NE(edited(exampleText(c.example), {c.edit}), "") << "the edit does not match " << c.example;
    const ExampleOutcome& outcome = outcomes()[GetParam()];
    ASSERT_EQ(outcome.verdict, "");
    EXPECT_EQ(outcome.run.exitCode, 3) << outcome.run.output << outcome.run.errors;
    EXPECT_NE(outcome.run.output.find(c.refusal), std::string::npos) << c.refusal << "\n"
                                                                     << outcome.run.output;
    EXPECT_EQ(outcome.state, kWorldState) << outcome.run.output;
    EXPECT_EQ(outcome.brokenState, "") << outcome.run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, DataPathReach, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
