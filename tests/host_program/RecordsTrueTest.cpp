// Every record, alert and refusal is true to what was done, through the real host program on the example
// world: a policy update names its linked policies as they are stored and links none that is not there; a
// record line is written only for what the stored rows changed (an empty name keeps the stored one, a
// snapshot copy keeps its source); each XML data path item names one path; and a copy creation refused for a
// global policy it cannot read names that policy. Each row is refused with nothing changed and nothing
// recorded, or done with the records and alerts of what the rows now hold.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"

namespace {

constexpr const char* kPolicyMessage = "configuration/onMsgGUIDataArchiveGroup.records";
constexpr const char* kPolicyUpdate = "policies/onMsgUpdateArchiveGroup.xml";
constexpr const char* kCopyMessage = "configuration/setArchiveGroupCopy.update.records";
constexpr const char* kCopyUpdate = "copies/onMsgUpdateArchiveGroupCopy.xml";
constexpr const char* kDataPathUpdate = "copies/onMsgUpdateArchiveGroupCopy.datapath.xml";
constexpr const char* kCopyCreation = "copies/onMsgCreateArchiveGroupCopy.xml";

constexpr const char* kRecords = kRecordedLines;

// ---- Policy 2's incremental and log policies, and its name ----

const std::string kPolicyState =
    std::string("SELECT name, maxStreams, IFNULL(incrSP, 0), IFNULL(logSP, 0) FROM archGroup WHERE id = 2;") +
    kRecords;
constexpr const char* kLinkedToPolicy3 = "UPDATE archGroup SET incrSP = 3, logSP = 3 WHERE id = 2;";

// The policy message's first message alone (its second reads the settings back) and without its description,
// with these records before the policy record, and the policy record's name (hex, with its end) replaced.
std::vector<std::pair<std::string, std::string>> policyMessage(const std::string& records,
                                                               const std::string& nameHex = "") {
    const std::string text = exampleText(kPolicyMessage);
    const size_t second = text.find("message\n");
    std::vector<std::pair<std::string, std::string>> edits = {
        {"record 8162 text File server backups kept a month, sixty streams\n", ""},
        {second == std::string::npos ? "message\n" : text.substr(second), ""},
        {"record 4020 hex", records + "record 4020 hex"}};
    if (!nameHex.empty()) edits.push_back({"4461696c792066696c6520736572766572206261636b75707300", nameHex});
    return edits;
}
// A policy link record (8439 incremental, 9829 log) naming the policy id under the name "Deduplicated
// backups" (policy 8's, not policy 3's).
std::string linkRecord(int record, const char* idHex) {
    return "record " + std::to_string(record) + " hex " + idHex +
           "44656475706c696361746564206261636b75707300\n";
}

// The XML policy update with only these links (and no other change).
std::vector<std::pair<std::string, std::string>> policyLinks(const std::string& links) {
    return {{"newName=\"Daily file server backups\" maxStreams=\"60\"", ""},
            {"description=\"File server backups kept a month, sixty streams\"", ""},
            {"<policyFlags flag1=\"1\"/>", links}};
}
std::string xmlLink(const char* element, int id) {
    return "<" + std::string(element) + " storagePolicyId=\"" + std::to_string(id) +
           "\" storagePolicyName=\"Deduplicated backups\"/>";
}

// ---- Copies ----

// Snapshot copies 20 ("Snap", the default snapshot copy) and 21 ("Snap vault") of policy 2, neither with a
// source copy.
constexpr const char* kSnapshotCopies =
    "INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, "
    "sourceCopyId, "
    "calendarId, description, isSnapCopy) VALUES (20, 2, 3, 'Snap', 0, 1, 1, 1, 0, 1, 'Snapshot copy', 1), "
    "(21, 2, 4, 'Snap vault', 0, 1, 1, 1, 0, 1, 'Second snapshot copy', 1);"
    "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart, "
    "archiverRetDays, retentionJobs, minutesSinceDayStarts) VALUES (20, 30, 2, 0, 0, 1, 0, 30, -1, 0), "
    "(21, 30, 2, 0, 0, 1, 0, 30, -1, 0);"
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
    "(40, 20, 2, 102, 7, 1), (41, 21, 2, 102, 7, 1);"
    "UPDATE archGroup SET defaultSnapCopy = 20 WHERE id = 2;";
const std::string kCopyState =
    std::string(
        "SELECT id, name, sourceCopyId, maxMultiplex FROM archGroupCopy WHERE archGroupId = 2 ORDER BY id;") +
    kRecords;

// The copy message naming copy 1 ("Primary", the default copy of policy 2) instead of copy 2, with copy 1's
// settings as stored: its kind (a backup copy, not promoted), active, no source copy, one stream, no delay and
// its data path through drive pool 1.
const std::vector<std::pair<std::string, std::string>> kDefaultCopyAsStored = {
    {"record 4023 hex 0200000002000000020000000200000000", "record 4023 hex 0200000001000000010000000200000000"},
    {"4f66667369746500", "5072696d61727900"},
    {"record 8130 int 1", "record 8130 int 0"},
    {"record 8075 int 2", "record 8075 int 1"},
    // the last two keep what the example changes: its multiplexing factor and aux copy delay
    {"record 8459 int 2", "record 8459 int 1"},
    {"record 8131 int 1", "record 8131 int 0"}};
const std::string kDefaultCopyState =
    std::string("SELECT id, name, flags, isActive, type FROM archGroupCopy WHERE id = 1; SELECT defaultCopy FROM "
                "archGroup WHERE id = 2;") +
    kRecords;

// ---- Data paths of copy 2 ----

// Spare groups 9 and 10 of the disk library; paths 20 (drive pool 1 through ma-north, spare group 9) and 21
// (the same drive pool and media agent, spare group 1) of copy 2, enabled.
constexpr const char* kTwoPaths =
    "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES "
    "(9, 'Second spare group', 1, 0), (10, 'Third spare group', 1, 0);"
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
    "(20, 2, 1, 101, 4, 9), (21, 2, 1, 101, 4, 1);";
const std::string kPathState =
    std::string(
        "SELECT DataPathId, Flag, SpareGroupId, IFNULL(ChunkSizeMB, 0) FROM MMDataPath WHERE CopyId = 2 "
        "ORDER BY DataPathId;") +
    kRecords;
constexpr const char* kPathsUnchanged = "2|7|1|4096\n20|4|9|0\n21|4|1|0\n";
// The XML update's data path replaced by one item of path 21 (a chunk size given) with drive pool 1, media
// agent ma-north and the spare group.
std::pair<std::string, std::string> itemOfPath21(const std::string& operation, int spareGroup) {
    return {
        "<dataPaths>\n      <operation add=\"1\"/>\n      <zorozUdede clientId=\"101\"/>\n      <library "
        "libraryId=\"1\"/>\n      <drivePool drivePoolId=\"1\"/>\n      <spareGroup spareGroupId=\"1\"/>\n   "
        " "
        "</dataPaths>",
        "<dataPaths chunkSizeMB=\"512\"><operation " + operation +
            "/><zorozUdede clientId=\"101\"/><library libraryId=\"1\"/><drivePool drivePoolId=\"1\"/>"
            "<spareGroup spareGroupId=\"" +
            std::to_string(spareGroup) + "\"/><dataPath dataPathId=\"21\"/></dataPaths>"};
}
constexpr const char* kNamesTwoPaths =
    "The data paths of copy [Offsite] were not changed: A change names data path [21] by its id and data "
    "path "
    "[20] by its drive pool, media agent and spare group.";

// clang-format off
const std::vector<EditedExample>& cases() {
    static const std::vector<EditedExample> all = {
        // Linked policies are named as stored: policy 3 sent under policy 8's name is "Monthly archive".
        {"PolicyLinkedByMessageIsNamedAsStored", kPolicyMessage, "2",
         policyMessage(linkRecord(8439, "03000000") + linkRecord(9829, "03000000")), "", 0, "", kPolicyState,
         "Daily file server backups|60|3|3\n0x5500001a|Daily backups\n0x55000011|Daily file server backups\n"
         "0x55000022|50|60\n0x55000023|Monthly archive\n0x550006d8|Monthly archive\n"
         "Maximum number of streams changed from 50 to 60.\nStorage policy name changed from [Daily backups] to "
         "[Daily file server backups].\nIncremental storage policy changed from [] to [Monthly archive].\nLog "
         "storage policy changed from [] to [Monthly archive].\n\n"},
        // A link to none is named none, whatever name the request gives.
        {"PolicyUnlinkedByMessageNamesNone", kPolicyMessage, "2",
         policyMessage(linkRecord(8439, "00000000") + linkRecord(9829, "00000000")), kLinkedToPolicy3, 0, "",
         kPolicyState,
         "Daily file server backups|60|0|0\n0x5500001a|Daily backups\n0x55000011|Daily file server backups\n"
         "0x55000022|50|60\n0x55000024|Monthly archive|\n0x550006d9|Monthly archive|\n"
         "Maximum number of streams changed from 50 to 60.\nStorage policy name changed from [Daily backups] to "
         "[Daily file server backups].\nIncremental storage policy changed from [Monthly archive] to [].\nLog "
         "storage policy changed from [Monthly archive] to [].\n\n"},
        {"PolicyUnlinkedByXmlNamesNone", kPolicyUpdate, "2",
         policyLinks(xmlLink("incrementalPolicy", 0) + xmlLink("logPolicy", 0)), kLinkedToPolicy3, 0, "",
         kPolicyState,
         "Daily backups|50|0|0\n0x5500001a|Daily backups\n0x55000024|Monthly archive|\n"
         "0x550006d9|Monthly archive|\nIncremental storage policy changed from [Monthly archive] to [].\nLog "
         "storage policy changed from [Monthly archive] to [].\n\n"},
        // An id that names no policy is refused as the message refuses it, nothing stored or recorded.
        {"IncrementalPolicyMinusOneByXml", kPolicyUpdate, "2", policyLinks(xmlLink("incrementalPolicy", -1)), "", 3,
         "The incremental storage policy cannot be used: The incremental storage policy is not valid",
         kPolicyState, "Daily backups|50|0|0\n"},
        {"LogPolicyMinusOneByXml", kPolicyUpdate, "2", policyLinks(xmlLink("logPolicy", -1)), "", 3,
         "The log storage policy cannot be used: The log storage policy is not valid", kPolicyState,
         "Daily backups|50|0|0\n"},

        // A record without a name keeps the stored one, and nothing records or alerts a rename.
        {"PolicyMessageWithoutAName", kPolicyMessage, "2", policyMessage("", "00"), "", 0, "", kPolicyState,
         "Daily backups|60|0|0\n0x5500001a|Daily backups\n0x55000022|50|60\n"
         "Maximum number of streams changed from 50 to 60.\n\n"},
        {"CopyMessageWithoutAName", kCopyMessage, "2", {{"4f66667369746500", "00"}}, "", 0, "", kCopyState,
         "1|Primary|0|1\n2|Offsite|1|2\n0x5500001a|Daily backups\n0x5500001b|Offsite\n0x55000057|1|2\n"
         "0x55000050|0|1\nUpdated synchronous storage policy copy [Offsite].\nMultiplexing factor was changed "
         "from [1] to [2].\nAux copy delay days changed from 0 to 1.\n\n"},
        // The default copy sent with its kind as stored stays the default copy: nothing says it stopped
        // being primary (no binary update makes it stop).
        {"DefaultCopyMessageKeepsItPrimary", kCopyMessage, "2", kDefaultCopyAsStored, "", 0, "",
         kDefaultCopyState, "1|Primary|0|1|1\n1\n"},
        // And with a change: the change is recorded and alerted, and still nothing says it stopped being primary.
        {"DefaultCopyMessageWithTwoStreamsKeepsItPrimary", kCopyMessage, "2",
         {kDefaultCopyAsStored.begin(), kDefaultCopyAsStored.end() - 2}, "", 0, "", kDefaultCopyState,
         "1|Primary|0|1|1\n1\n0x5500001a|Daily backups\n0x5500001b|Primary\n0x55000057|1|2\n0x55000050|0|1\n"
         "Updated primary storage policy copy [Primary].\nMultiplexing factor was changed from [1] to [2].\nAux "
         "copy delay days changed from 0 to 1.\n\n"},
        // By XML too: the default copy sent as no longer primary stays so (no update demotes a copy), and its
        // retention change is all that is recorded and alerted.
        {"DefaultCopyByXmlAsNotPrimaryKeepsItPrimary", kCopyUpdate, "1",
         {{"<copyInfo>", "<copyInfo isPrimary=\"0\">"},
          {"copyId=\"2\" copyName=\"Offsite\"", "copyId=\"1\" copyName=\"Primary\""}},
         "", 0, "", kDefaultCopyState,
         "1|Primary|0|1|1\n1\n0x5500001a|Daily backups\n0x5500001b|Primary\n0x55000035|30\n0x55000037|2\n"
         "0x55000036|120\n0x55000038|5\nUpdated primary storage policy copy [Primary].\n'Retention Time' was "
         "changed from [30 day(s)] to [120 day(s)].\n'Retention Cycles' were changed from [2 cycle(s)] to [5 "
         "cycle(s)].\n\n"},
        // A snapshot copy keeps its source copy: no source change is recorded.
        {"SnapshotCopySourceByXml", kCopyUpdate, "1",
         {{"copyId=\"2\" copyName=\"Offsite\"", "copyId=\"21\" copyName=\"Snap vault\""},
          {"<retentionRules retentionDays=\"120\" retentionCycles=\"5\"/>", "<sourceCopy copyId=\"20\"/>"}},
         kSnapshotCopies, 0, "", kCopyState,
         "1|Primary|0|1\n2|Offsite|1|1\n20|Snap|0|1\n21|Snap vault|0|1\nUpdated synchronous storage policy copy "
         "[Snap vault].\n\n"},

        // An XML data path item names one path: path 21 by its id with path 20's parts is refused, nothing
        // changed; a move of path 21 by its id goes where it asks, or is refused where path 20 is.
        {"DisableNamingTwoPathsByXml", kDataPathUpdate, "2", {itemOfPath21("disable=\"1\"", 9)}, kTwoPaths, 3,
         kNamesTwoPaths, kPathState, kPathsUnchanged},
        {"MakePreferredNamingTwoPathsByXml", kDataPathUpdate, "2", {itemOfPath21("makePreferred=\"1\"", 9)},
         kTwoPaths, 3, kNamesTwoPaths, kPathState, kPathsUnchanged},
        {"DriveSettingsNamingTwoPathsByXml", kDataPathUpdate, "2", {itemOfPath21("changeDriveSettings=\"1\"", 9)},
         kTwoPaths, 3, kNamesTwoPaths, kPathState, kPathsUnchanged},
        {"SpareGroupOfPath21OntoPath20ByXml", kDataPathUpdate, "2", {itemOfPath21("changeSpareGroup=\"1\"", 9)},
         kTwoPaths, 3,
         "Another data path of copy [Offsite] already has the drive pool and scratch pool that this update would "
         "give one of its data paths.",
         kPathState, kPathsUnchanged},
        {"SpareGroupOfPath21ByXml", kDataPathUpdate, "2", {itemOfPath21("changeSpareGroup=\"1\"", 10)}, kTwoPaths,
         0, "", kPathState,
         "2|7|1|4096\n20|4|9|0\n21|4|10|0\n0x5500001a|Daily backups\n0x5500001b|Offsite\n"
         "0x55000089|ma-north|Disk library 1 (ma-north)|Third spare group\n0x55000218|No\n"
         "Updated synchronous storage policy copy [Offsite].\n\n"},

        // A global policy that cannot be read is named in the refusal, as the request names it.
        {"CopyOnAGlobalPolicyThatCannotBeRead", kCopyCreation, "1",
         {{"<library ", "<extendedFlags useGlobalAuxCopyPolicy=\"1\"/><globalAuxCopyPolicy storagePolicyId=\"99\" "
                        "storagePolicyName=\"Gone global\"/><library "}},
         "", 3,
         "errorMessage=\"Failed to get the storage policy or copy properties. For storage policy [Gone global]\"",
         std::string("SELECT COUNT(*) FROM archGroupCopy; SELECT COUNT(*) FROM MMDataPath;") + kRecords, "9\n11\n"},
    };
    return all;
}
// clang-format on

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent = runEditedExamples("Rows/RecordsTrue", "Row", cases());
    return sent;
}

class RecordsTrue : public ::testing::TestWithParam<size_t> {};

TEST_P(RecordsTrue, Row) { expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Rows, RecordsTrue, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
