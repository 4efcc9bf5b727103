// The copy updates and the reassociation, binary and XML, through the real host program on the example world:
// a value outside what the XML update accepts, or a reference that names no row, is refused with the XML
// update's text and nothing stored or recorded; a value the console's update does not carry (the link of a
// copy to a global policy, an active mark "unchanged") keeps what is stored. Each run is then held to the
// stored-state rule (StoredState.h), which names the same domains and references.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"

namespace {

constexpr const char* kCopyUpdate = "configuration/setArchiveGroupCopy.update.records";
constexpr const char* kXmlCopyUpdate = "copies/onMsgUpdateArchiveGroupCopy.xml";
constexpr const char* kReassociation = "configuration/onMsgGUIDataArchiveGroup.reassociate.records";

constexpr int kActive = 32, kType = 36, kStreams = 52, kEncryptionGiven = 56, kCipher = 60, kKeyLength = 64,
              kDedupeFlags = 76;

// The copy update example for copy 2 ("Offsite") with these words of its copy record, and these records in
// place of its multiplexing factor (record 8459 int 2).
std::vector<std::pair<std::string, std::string>> offsite(const std::map<int, std::uint32_t>& words,
                                                         const std::string& records = "record 8459 int 2") {
    return {{kOffsiteCopyRecord, offsiteCopyRecord(words)}, {"record 8459 int 2", records}};
}
// The XML copy update example with these attributes of its copy description, and this element in it.
std::vector<std::pair<std::string, std::string>> xmlOffsite(const std::string& attributes,
                                                            const std::string& element = "") {
    return {{"<copyInfo>", "<copyInfo" + attributes + ">"},
            {"<retentionRules retentionDays=\"120\" retentionCycles=\"5\"/>",
             element.empty() ? "<retentionRules retentionDays=\"120\" retentionCycles=\"5\"/>" : element}};
}
std::vector<std::pair<std::string, std::string>> toPolicy(const std::string& target) {
    return {{"record 4112 int 3", "record 4112 int " + target}};
}

// Copy 2's settings that the cases touch, the subclients' policies and the audit records.
constexpr const char* kState =
    "SELECT type, isActive, IFNULL(maxStreamNum, 0), IFNULL(delayedDays, 0), maxMultiplex, calendarId, "
    "IFNULL(encType, 0), IFNULL(encKeyLen, 0), sourceCopyId, IFNULL(dedupeFlags, 0), IFNULL(extendedFlags, "
    "0) "
    "FROM archGroupCopy WHERE id = 2;"
    "SELECT group_concat(id || ':' || dataArchGrpID, ' ') FROM APP_Application;"
    "SELECT COUNT(*) FROM EvAuditRecords;";
// Copy 2 as the world has it.
constexpr const char* kWorld = "1|1|0|0|1|1|0|0|1|0|0\n1:2 2:3 10:8\n0\n";

// Copy 2 a snapshot copy made without a source copy.
constexpr const char* kOffsiteSnapshot =
    "UPDATE archGroupCopy SET isSnapCopy = 1, sourceCopyId = 0 WHERE id = 2;";
// Copy 2 linked to the global deduplication policy 4, and to the global storage policy 6, with their marks.
constexpr const char* kOffsiteOnGlobalDedupe =
    "UPDATE archGroupCopy SET dedupeFlags = 134479872 WHERE id = 2; "
    "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 4, 1);";
constexpr const char* kOffsiteOnGlobalStorage =
    "UPDATE archGroupCopy SET extendedFlags = 8192 WHERE id = 2; "
    "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 6, 4);";

std::string outOfRange(const std::string& value, const std::string& field) {
    return "The value [" + value + "] of [" + field + "] in the request is out of range.";
}

struct Row {
    const char* name;
    const char* example;
    const char* user;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* setup;
    int exit;
    std::string answerHas;
    std::string expected;
};

// clang-format off
const std::vector<Row>& rows() {
    static const std::vector<Row> all = {
        // Numbers of 32 bits that the XML update reads as signed ones: 2^31 is refused, never stored wrapped.
        {"StreamsOf2To31ByMessage", kCopyUpdate, "1", offsite({{kStreams, 2147483648u}}), "", 3,
         outOfRange("2147483648", "copyInfo/maxStreams"), kWorld},
        {"StreamsOf2To31", kXmlCopyUpdate, "1", xmlOffsite(" maxStreams=\"2147483648\""), "", 3,
         outOfRange("2147483648", "copyInfo/maxStreams"), kWorld},
        {"DelayDaysOf2To31ByMessage", kCopyUpdate, "1",
         {{"record 8131 int 1", "record 8131 int 2147483648"}}, "", 3,
         outOfRange("2147483648", "copyInfo/delayDays"), kWorld},
        {"MultiplexingOf2To31ByMessage", kCopyUpdate, "1", offsite({}, "record 8459 int 2147483648"), "", 3,
         outOfRange("2147483648", "copyInfo/mediaSettings/multiplexingFactor"), kWorld},
        // The copy type and the active mark in their own ranges; an active mark 2 leaves the stored one.
        {"CopyType3ByMessage", kCopyUpdate, "1", offsite({{kType, 3}}), "", 3,
         outOfRange("3", "copyInfo/copyType"), kWorld},
        {"CopyType3", kXmlCopyUpdate, "1", xmlOffsite(" copyType=\"3\""), "", 3,
         outOfRange("3", "copyInfo/copyType"), kWorld},
        {"ActiveMark5ByMessage", kCopyUpdate, "1", offsite({{kActive, 5}}), "", 3,
         outOfRange("5", "copyInfo/isActive"), kWorld},
        {"ActiveMark5", kXmlCopyUpdate, "1", xmlOffsite(" isActive=\"5\""), "", 3,
         outOfRange("5", "copyInfo/isActive"), kWorld},
        {"ActiveMarkUnchangedByMessage", kCopyUpdate, "1", offsite({{kActive, 2}}), "", 0, "",
         "1|1|0|1|2|1|0|0|1|0|0\n1:2 2:3 10:8\n1\n"},
        // A selective copy needs its "Backup on and After" date.
        {"SelectiveWithoutDateByMessage", kCopyUpdate, "1", offsite({{kType, 2}}), "", 3,
         "The \"Backup on and After\" date must be specified for selective copies.", kWorld},
        // A cipher only with an encryption mode that takes it.
        {"CipherWithoutEncryptionByMessage", kCopyUpdate, "1",
         offsite({{kEncryptionGiven, 1}, {kCipher, 3}, {kKeyLength, 256}}), "", 3,
         "An encryption type or key length was given without enabling encryption.", kWorld},
        // A financial calendar that exists (the world has calendar 1 only).
        {"CalendarThatIsNotThereByMessage", kCopyUpdate, "1", {{"record 15302 int 1", "record 15302 int 998"}}, "",
         3, "Financial calendar [998] does not exist.", kWorld},
        {"CalendarThatIsNotThere", kXmlCopyUpdate, "1",
         xmlOffsite("", "<retentionRules><ruleStart calendarId=\"999\"/></retentionRules>"), "", 3,
         "Financial calendar [999] does not exist.", kWorld},
        // A snapshot copy keeps the source it was made from, as the XML update keeps it.
        {"SnapshotCopyGivenABackupSourceByMessage", kCopyUpdate, "1", {}, kOffsiteSnapshot, 3,
         "Copy [Offsite] is a snapshot copy: an update does not change the source copy it was made from.",
         "1|1|0|0|1|1|0|0|0|0|0\n1:2 2:3 10:8\n0\n"},
        // The links to global policies are made by their own messages: the console's update keeps their marks
        // whatever its flag words say, and the extended flags as stored when it sends none.
        {"LinkToGlobalDedupePolicyKeptByMessage", kCopyUpdate, "1", offsite({{kDedupeFlags, 0x40000}}),
         kOffsiteOnGlobalDedupe, 0, "", "1|1|0|1|2|1|0|0|1|134479872|0\n1:2 2:3 10:8\n1\n"},
        {"LinkToGlobalStoragePolicyKeptByMessage", kCopyUpdate, "1", offsite({}), kOffsiteOnGlobalStorage, 0, "",
         "1|1|0|1|2|1|0|0|1|0|8192\n1:2 2:3 10:8\n1\n"},
        // Subclients move only to a policy that is there.
        {"ReassociationToPolicy0ByMessage", kReassociation, "2", toPolicy("0"), "", 3,
         "The target storage policy does not exist.", kWorld},
        {"ReassociationToPolicy999ByMessage", kReassociation, "1", toPolicy("999"), "", 3,
         "The target storage policy does not exist.", kWorld},
    };
    return all;
}
// clang-format on

const std::vector<EditedExample>& cases() {
    static const std::vector<EditedExample> all = [] {
        std::vector<EditedExample> made;
        for (const Row& row : rows())
            made.push_back({row.name, row.example, row.user, row.edits, row.setup, row.exit,
                            row.answerHas.c_str(), kState, row.expected});
        return made;
    }();
    return all;
}

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent =
        runEditedExamples("Rows/StoredValues", "AreWhatTheXmlUpdateAccepts", cases());
    return sent;
}

class StoredValues : public ::testing::TestWithParam<size_t> {};

TEST_P(StoredValues, AreWhatTheXmlUpdateAccepts) {
    expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredValues, ::testing::Range<size_t>(0, rows().size()),
                         [](const auto& info) { return std::string(rows()[info.param].name); });

}  // namespace
