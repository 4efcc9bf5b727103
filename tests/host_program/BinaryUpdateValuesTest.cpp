// The console's binary updates of a copy and of a policy through the real host program on the example world,
// as the operator (rights on policy 2 only) and as the administrator: a copy keeps its kind, snapshot or
// backup, and is promoted only to the default copy of that kind; and each value that the XML update of the
// same setting refuses, the binary update refuses with the XML update's text, storing and recording nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"

namespace {

using Case = EditedExample;

constexpr const char* kCopyUpdate = "configuration/setArchiveGroupCopy.update.records";
constexpr const char* kPrimaryOption = "configuration/setArchiveGroupCopy.updateWithPrimaryOption.records";
constexpr const char* kPolicyUpdate = "configuration/onMsgGUIDataArchiveGroup.records";

// The copy record of the primary-option example: copy 4 of policy 3 renamed "Long-term vault" with its
// source copy 3.
constexpr const char* kVaultRecord =
    "record 4023 hex "
    "02000000020000000400000003000000000000000000000000000000000000000100000001000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000004c6f6e672d7465726d207661756c7400";

// The primary-option example sent for copy 2 of policy 2 (source copy 1), keeping its name.
std::vector<std::pair<std::string, std::string>> onOffsite(const std::map<int, std::uint32_t>& values) {
    return {{kVaultRecord, offsiteCopyRecord(values)}, {"record 8130 int 3", "record 8130 int 1"}};
}

constexpr int kMakePrimary = 20, kKind = 24, kActive = 32, kEncryptionGiven = 56, kCipher = 60,
              kKeyLength = 64, kDedupeFlags = 76;

// Copy 2 a snapshot copy, the default snapshot copy of policy 2.
constexpr const char* kOffsiteDefaultSnapshot =
    "UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 2; "
    "UPDATE archGroup SET defaultSnapCopy = 2 WHERE id = 2;";
// Copy 2 a snapshot copy, and not yet the default snapshot copy.
constexpr const char* kOffsiteSnapshot = "UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 2;";

// Policy 2's copies, the policy's default copies, block size, name and streams, the seal-store tasks and
// the audit records.
// The world leaves most of them empty (NULL), which reads as 0.
constexpr const char* kState =
    "SELECT id, name, IFNULL(isSnapCopy, 0), IFNULL(isMirrorCopy, 0), isActive, IFNULL(encType, 0), "
    "IFNULL(encKeyLen, 0), IFNULL(dedupeFlags, 0) FROM archGroupCopy WHERE archGroupId = 2 ORDER BY id;"
    "SELECT defaultCopy, IFNULL(defaultSnapCopy, 0), IFNULL(SIBlockSizeKB, 0), name, maxStreams FROM "
    "archGroup WHERE id = 2;"
    "SELECT COUNT(*) FROM archTask; SELECT COUNT(*) FROM EvAuditRecords;";
// The state of the example world, which a refusal leaves as it was.
constexpr const char* kWorld = "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|0\n1|0|0|Daily backups|50\n0\n0\n";
constexpr const char* kWorldOffsiteDefaultSnapshot =
    "1|Primary|0|0|1|0|0|0\n2|Offsite|1|0|1|0|0|0\n1|2|0|Daily backups|50\n0\n0\n";

constexpr const char* kNotASnapshotCopy =
    "Copy [Offsite] is not a snapshot copy: it cannot become the default snapshot copy of storage policy "
    "[Daily backups].";
constexpr const char* kASnapshotCopy =
    "Copy [Offsite] is a snapshot copy: it cannot become the default copy of storage policy [Daily backups].";

// The copy update example for copy 2 with these bytes of its record, and further records before its
// source copy record.
std::vector<std::pair<std::string, std::string>> offsiteUpdate(const std::map<int, std::uint32_t>& values,
                                                               const std::string& records = "") {
    return {{kOffsiteCopyRecord, offsiteCopyRecord(values)},
            {"record 8130 int 1", records + "record 8130 int 1"}};
}
// The seal-store task record: a new task (1) whose resiliency threshold (byte 40) is `threshold`.
std::string sealStoreTask(std::uint32_t threshold) {
    return "record 9481 hex 01000000" + std::string(72, '0') + wordHex(threshold) + "\n";
}
// Copy 2 deduplicated (its store enabled), and a record that keeps that and asks for resiliency.
constexpr const char* kOffsiteDeduplicated = "UPDATE archGroupCopy SET dedupeFlags = 262144 WHERE id = 2;";
constexpr std::uint32_t kStoreWithResiliency = 0x40008;
constexpr const char* kWorldOffsiteDeduplicated =
    "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|262144\n1|0|0|Daily backups|50\n0\n0\n";
// Copy 2 the default copy of policy 2.
constexpr const char* kOffsiteDefault = "UPDATE archGroup SET defaultCopy = 2 WHERE id = 2;";
constexpr const char* kWorldOffsiteDefault =
    "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|0\n2|0|0|Daily backups|50\n0\n0\n";
// The copy flag word with encryption on the secondary copy (a mode that takes a cipher and a key length).
const std::string kEncryptOnSecondary = "record 8432 int " + std::to_string(0x400000) + "\n";
constexpr const char* kOffsiteFollowsGlobalAuxCopy =
    "UPDATE archGroupCopy SET extendedFlags = 2 WHERE id = 2; "
    "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 5, 2);";
constexpr const char* kActiveMarkRefused =
    "Copy [Offsite] of storage policy [Daily backups]: a primary copy cannot be disabled, nor a disabled "
    "copy made primary.";

// The policy example's first message alone (its second reads the settings the first left), with a
// deduplication block size, or with another name.
std::pair<std::string, std::string> firstMessageAlone() {
    const std::string text = exampleText(kPolicyUpdate);
    const size_t second = text.find("message\n");
    return {second == std::string::npos ? "message\n" : text.substr(second), ""};
}
std::vector<std::pair<std::string, std::string>> withBlockSize(const std::string& size) {
    return {firstMessageAlone(),
            {"record 4020 hex 3c00", "record 9303 int " + size + "\nrecord 4020 hex 3c00"}};
}
std::vector<std::pair<std::string, std::string>> withPolicyName(const std::string& nameHex) {
    return {firstMessageAlone(), {"4461696c792066696c6520736572766572206261636b75707300", nameHex}};
}
std::string blockSizeRefusal(const std::string& size) {
    return "Deduplication block size [" + size +
           "] KB is not valid: it must be a power of two from 32 to 1024.";
}

// Each row as the operator and as the administrator.
struct Row {
    std::string name;
    const char* example;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* setup;
    int exit;
    std::string answerHas;
    std::string expected;
};

// clang-format off
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        // A copy keeps its kind. A backup copy asked to become the default snapshot copy, and a snapshot copy
        // (the default snapshot copy) asked to become the default copy, are refused before anything changes.
        {"BackupCopyPromotedAsASnapshotCopy", kPrimaryOption, onOffsite({{kMakePrimary, 1}, {kKind, 1}}), "", 3,
         kNotASnapshotCopy, kWorld},
        {"SnapshotCopyPromotedAsABackupCopy", kPrimaryOption, onOffsite({{kMakePrimary, 1}, {kKind, 0}}),
         kOffsiteDefaultSnapshot, 3, kASnapshotCopy, kWorldOffsiteDefaultSnapshot},
        {"SnapshotCopyPromotedAsAnotherKind", kPrimaryOption, onOffsite({{kMakePrimary, 1}, {kKind, 2}}),
         kOffsiteDefaultSnapshot, 3, kASnapshotCopy, kWorldOffsiteDefaultSnapshot},
        // Without a promotion the record's kind changes nothing: the copy stays a snapshot copy, and nothing
        // is recorded because nothing changed.
        {"SnapshotCopySentAsABackupCopy", kPrimaryOption, onOffsite({{kKind, 0}}), kOffsiteDefaultSnapshot, 0,
         "", kWorldOffsiteDefaultSnapshot},
        {"BackupCopySentAsASnapshotCopy", kCopyUpdate, {{kOffsiteCopyRecord, offsiteCopyRecord({{kKind, 1}})}}, "", 0,
         "", "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|0\n1|0|0|Daily backups|50\n0\n1\n"},
        {"BackupCopySentAsAMirrorCopy", kCopyUpdate, {{kOffsiteCopyRecord, offsiteCopyRecord({{28, 1}})}}, "", 0,
         "", "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|0\n1|0|0|Daily backups|50\n0\n1\n"},
        // A promotion of the copy's own kind is made and recorded.
        {"BackupCopyPromoted", kPrimaryOption, onOffsite({{kMakePrimary, 1}}), "", 0, "",
         "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|0\n2|0|0|Daily backups|50\n0\n1\n"},
        {"SnapshotCopyPromoted", kPrimaryOption, onOffsite({{kMakePrimary, 1}, {kKind, 1}}), kOffsiteSnapshot, 0,
         "", "1|Primary|0|0|1|0|0|0\n2|Offsite|1|0|1|0|0|0\n1|2|0|Daily backups|50\n0\n1\n"},

        // The binary copy update stores only the values that the XML update takes: a copy name of the
        // policy's other copy, a default copy disabled or a disabled copy promoted, a cipher unknown or with
        // a key length it does not take, a resiliency threshold outside 1 to 15 (with none stored).
        {"CopyNamedAsAnotherCopy", kCopyUpdate, {{"4f66667369746500", "5072696d61727900"}}, "", 3,
         "A copy with the same name already exists in the storage policy.", kWorld},
        {"DefaultCopyDisabled", kCopyUpdate, offsiteUpdate({{kActive, 0}}), kOffsiteDefault, 3, kActiveMarkRefused,
         kWorldOffsiteDefault},
        {"DisabledCopyPromoted", kPrimaryOption, onOffsite({{kMakePrimary, 1}, {kActive, 0}}), "", 3,
         kActiveMarkRefused, kWorld},
        {"UnknownCipher", kCopyUpdate, offsiteUpdate({{kEncryptionGiven, 1}, {kCipher, 9}}), "", 3,
         "Invalid encryption type [9].", kWorld},
        {"KeyLengthTheCipherDoesNotTake", kCopyUpdate,
         offsiteUpdate({{kEncryptionGiven, 1}, {kCipher, 3}, {kKeyLength, 100}}, kEncryptOnSecondary), "", 3,
         "Invalid combination of encryption type and key length [3 - 100].", kWorld},
        // Copy 2 follows the global aux copy policy 5 (the link and its mark stored).
        {"GlobalAuxCopyDependentPromoted", kPrimaryOption,
         {onOffsite({{kMakePrimary, 1}})[0], onOffsite({})[1], {"record 8459", "record 9556 int 2\nrecord 8459"}},
         kOffsiteFollowsGlobalAuxCopy, 3,
         "Copies dependent on a global secondary policy cannot be promoted to primary copy.", kWorld},
        {"ResiliencyThresholdAbove15", kCopyUpdate,
         offsiteUpdate({{kDedupeFlags, kStoreWithResiliency}}, sealStoreTask(16)), kOffsiteDeduplicated, 3,
         "The resiliency threshold must be between 1 and 15.", kWorldOffsiteDeduplicated},
        {"ResiliencyThresholdOf0", kCopyUpdate,
         offsiteUpdate({{kDedupeFlags, kStoreWithResiliency}}, sealStoreTask(0)), kOffsiteDeduplicated, 3,
         "The resiliency threshold must be between 1 and 15.", kWorldOffsiteDeduplicated},

        // The binary policy update stores only what the XML update takes: the block sizes, and a name that
        // another policy has.
        {"PolicyNamedAsAnotherPolicy", kPolicyUpdate, withPolicyName("4d6f6e74686c79206172636869766500"), "", 3,
         "A storage policy named [Monthly archive] already exists.", kWorld},
        {"PolicyBlockSizeOfAllBits", kPolicyUpdate, withBlockSize("4294967295"), "", 3,
         blockSizeRefusal("4294967295"), kWorld},
        {"PolicyBlockSizeNoPowerOfTwo", kPolicyUpdate, withBlockSize("7"), "", 3, blockSizeRefusal("7"), kWorld},
        {"PolicyBlockSizeTooLarge", kPolicyUpdate, withBlockSize("2048"), "", 3, blockSizeRefusal("2048"),
         kWorld},
        {"PolicyBlockSizeTaken", kPolicyUpdate, withBlockSize("256"), "", 0, "",
         "1|Primary|0|0|1|0|0|0\n2|Offsite|0|0|1|0|0|0\n1|0|256|Daily file server backups|60\n0\n1\n"},
    };
    return all;
}
// clang-format on

const char* const kUsers[] = {"2", "1"};

// Case i is row i / 2 sent by user kUsers[i % 2].
const std::vector<std::string>& caseNames() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> names;
        for (const Row& row : rows())
            for (const char* user : kUsers)
                names.push_back(row.name + (user == std::string("2") ? "AsOperator" : "AsAdministrator"));
        return names;
    }();
    return all;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> all = [] {
        std::vector<Case> made;
        for (size_t i = 0; i < caseNames().size(); ++i) {
            const Row& row = rows()[i / 2];
            made.push_back({caseNames()[i].c_str(), row.example, kUsers[i % 2], row.edits, row.setup,
                            row.exit, row.answerHas.c_str(), kState, row.expected});
        }
        return made;
    }();
    return all;
}

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent =
        runEditedExamples("Cases/BinaryUpdateValues", "StoresOnlyWhatTheXmlUpdateAccepts", cases());
    return sent;
}

class BinaryUpdateValues : public ::testing::TestWithParam<size_t> {};

TEST_P(BinaryUpdateValues, StoresOnlyWhatTheXmlUpdateAccepts) {
    expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Cases, BinaryUpdateValues, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return caseNames()[info.param]; });

}  // namespace
