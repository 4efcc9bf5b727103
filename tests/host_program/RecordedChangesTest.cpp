// What a change records is what it did, through the real host program on the example world: an update
// changes and describes only what its request names, each job operation of a message is recorded, the
// association-and-alert-only snapshot operation commits, every snapshot operation records the association it
// changed, and a refusal answered with a true handler result still exits 3. Every case is an example
// request, edited, on its own copy of the world, all sent by one start of the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ExampleRuns.h"
#include "ExampleWorld.h"

namespace {

struct Case {
    const char* name;
    const char* example;  // under examples/requests
    const char* user;
    std::vector<std::pair<std::string, std::string>> edits;  // text replaced in the example
    const char* setup;                                       // SQL run on the world before the request
    int exit;
    const char* answerHas;  // a text the answer holds; "" for none
    std::string state;      // SQL read after the request
    std::string expected;   // its rows, "a|b" lines
};

constexpr const char* kRename = "copies/onMsgUpdateArchiveGroupCopy.rename.xml";
constexpr const char* kJobOperation = "configuration/onMsgPerformOperationByJobCopy.records";
constexpr const char* kOperations = "SELECT printf('0x%x', operationId) FROM EvAuditRecords ORDER BY id;";
// The change description of a copy update: its alert text, and how many retention, primary and archive-check
// parameters its audit record holds.
constexpr const char* kDescription =
    "SELECT comment FROM EvAlerts;"
    "SELECT COUNT(*) FROM EvAuditParams WHERE messageId BETWEEN 0x55000031 AND 0x55000038 OR messageId "
    "BETWEEN 0x5500003F AND 0x55000042 OR messageId = 0x55000044;";

// The snapshot operations' example and the texts its cases edit.
constexpr const char* kSnapOps = "controls/onMsgSetSnapOpProps.xml";
constexpr const char* kBothCreated = "snapshotToTapeOperation=\"16\" deferredCatalogOperation=\"16\"";
constexpr const char* kTapeSettings =
    "numOfReaders=\"300\"\n                  alertEnabled=\"1\" alertHours=\"12\" alertDays=\"2\"";
constexpr const char* kNoAlert = "alertEnabled=\"0\" alertHours=\"0\" alertDays=\"0\"";
constexpr const char* kSubclientOne =
    "<subclientAssociations isSelected=\"1\"><subclient subclientId=\"1\"/></subclientAssociations>";
// The associations of policy 2 (subclient and kind: 1 backup copy, 2 deferred catalog), then every audit
// parameter with its arguments.
constexpr const char* kSnapOpRecords =
    "SELECT appId, assocType FROM archGroupToApp WHERE archGroupId = 2 ORDER BY assocType, appId;"
    "SELECT printf('0x%x', r.operationId), printf('0x%x', p.messageId), IFNULL((SELECT group_concat(value, "
    "'|') FROM (SELECT value FROM EvAuditArguments a WHERE a.auditId = p.auditId AND a.paramOrder = "
    "p.paramOrder ORDER BY argOrder)), '') FROM EvAuditRecords r JOIN EvAuditParams p ON p.auditId = r.id "
    "ORDER BY r.id, p.paramOrder;";
// Subclient 1 in policy 2's backup-copy association, and the record of an update that adds it.
constexpr const char* kBackupCopyAssociation =
    "INSERT INTO archGroupToApp (archGroupId, appId, assocType) VALUES (2, 1, 1);";
constexpr const char* kAddedBackupCopyAssociation =
    "0x540000bd|0x5500001a|Daily backups\n0x540000bd|0x55000609|\n0x540000bd|0x5500059c|fileserver\n"
    "0x540000bd|0x5500059b|File System|defaultBackupSet|default\n";

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // An update that names no source copy keeps the copy's associations and runs no source check.
        {"RenameKeepsAssociations", kRename, "1", {}, "", 0, "",
         "SELECT COUNT(*) FROM archCopyToApp; SELECT name FROM archGroupCopy WHERE id = 2;", "0\nOffsite vault\n"},
        {"RenameOnANasDrivePool", kRename, "1", {}, "UPDATE MMDrivePool SET DrivePoolType = 3 WHERE DrivePoolId = 2;",
         0, "", "SELECT name FROM archGroupCopy WHERE id = 2;", "Offsite vault\n"},
        // A line and a parameter only for what the request carries.
        {"RenamePrimaryCopy", kRename, "1",
         {{"copyId=\"2\" copyName=\"Offsite\"", "copyId=\"1\" copyName=\"Primary\""},
          {"newName=\"Offsite vault\"", "newName=\"Primary disk\""}},
         "", 0, "", kDescription,
         "Updated primary storage policy copy [Primary].\nStorage policy copy name was changed from [Primary] to "
         "[Primary disk].\n\n0\n"},
        {"VerificationWithoutAStartDate", kRename, "1",
         {{"<copy copyId", "<dataVerification verifyAllBackups=\"1\"/><copy copyId"}},
         "UPDATE archGroupCopy SET archCheckStartTime = 1735689600 WHERE id = 2;", 0, "",
         "SELECT archCheckStartTime FROM archGroupCopy WHERE id = 2;" + std::string(kDescription),
         "1735689600\nUpdated synchronous storage policy copy [Offsite].\nStorage policy copy name was changed "
         "from [Offsite] to [Offsite vault].\n\n0\n"},
        {"RenameMirrorCopy", kRename, "1", {}, "UPDATE archGroupCopy SET isMirrorCopy = 1 WHERE id = 2;", 0, "",
         "SELECT retentionDays, fullCycles FROM archAgingRule WHERE copyId = 2;" + std::string(kDescription),
         "90|4\nUpdated synchronous storage policy copy [Offsite].\nStorage policy copy name was changed from "
         "[Offsite] to [Offsite vault].\n\n0\n"},
        // What the update records as changed is what the copy's data path now has.
        {"CompressionDrivePoolAndSpareGroupAreStored", kRename, "1",
         {{"<copy copyId", "<drivePool drivePoolId=\"1\"/><spareMediaGroup spareMediaGroupId=\"9\" "
                           "spareMediaGroupName=\"Second spare group\"/><copy copyId"},
          {"<copyInfo ", "<copyInfo hardwareCompression=\"1\" "}},
         "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES "
         "(9, 'Second spare group', 1, 0);",
         0, "",
         "SELECT DrivePoolId, HostClientId, SpareGroupId, IsHardwareCompressed FROM MMDataPath WHERE CopyId = 2;"
         "SELECT comment FROM EvAlerts;",
         "1|101|9|1\nUpdated synchronous storage policy copy [Offsite].\nStorage policy copy name was changed "
         "from [Offsite] to [Offsite vault].\n'Hardware Compression' is on.\nDrive pool changed from Disk "
         "library 1 (ma-south) to Disk library 1 (ma-north).\nSpare Media Group was changed from [Default spare "
         "group] to [Second spare group].\n\n"},
        // Each job operation of a message is recorded.
        {"MarkedBadThenGood", kJobOperation, "1", {{"record 4001 int 66", "record 4001 int 66\nrecord 4001 int 147"}},
         "", 0, "", kOperations, "0x54000121\n0x54000122\n"},
        // The association-and-alert-only snapshot operation commits, and like every snapshot operation
        // records the subclients it adds to or removes from an association, as an update of the policy.
        {"SnapshotAlertOnly", kSnapOps, "1", {{kBothCreated, "snapshotToTapeOperation=\"7\""}}, "", 0, "",
         kSnapOpRecords,
         "1|1\n" + std::string(kAddedBackupCopyAssociation) +
             "0x540000bd|0x550006bf|\n0x540000bd|0x550006c1|0|12\n0x540000bd|0x550006c0|0|2\n"},
        {"SnapshotAssociationOnly", kSnapOps, "1",
         {{kBothCreated, "snapshotToTapeOperation=\"7\""}, {kTapeSettings, kNoAlert}}, "", 0, "",
         kSnapOpRecords, "1|1\n" + std::string(kAddedBackupCopyAssociation)},
        {"SnapshotAssociationRemoved", kSnapOps, "1",
         {{kBothCreated, "snapshotToTapeOperation=\"7\""}, {kTapeSettings, kNoAlert}, {kSubclientOne, ""}},
         kBackupCopyAssociation, 0, "", kSnapOpRecords,
         "0x540000bd|0x5500001a|Daily backups\n0x540000bd|0x5500060a|\n0x540000bd|0x5500059c|fileserver\n"
         "0x540000bd|0x5500059b|File System|defaultBackupSet|default\n"},
        // An association-only operation that changes nothing writes no record.
        {"SnapshotAssociationUnchanged", kSnapOps, "1",
         {{kBothCreated, "snapshotToTapeOperation=\"7\""}, {kTapeSettings, kNoAlert}},
         kBackupCopyAssociation, 0, "", kSnapOpRecords, "1|1\n"},
        {"DeferredCatalogAssociationOnly", kSnapOps, "1", {{kBothCreated, "deferredCatalogOperation=\"7\""}},
         "", 0, "", kSnapOpRecords,
         "1|2\n0x54000166|0x5500001a|Daily backups\n0x54000166|0x5500060b|\n"
         "0x54000166|0x5500059c|fileserver\n0x54000166|0x5500059b|File System|defaultBackupSet|default\n"},
        // A create records the subclients it associates.
        {"SnapshotOperationsCreated", kSnapOps, "1", {{kTapeSettings, kNoAlert}}, "", 0, "", kSnapOpRecords,
         "1|1\n1|2\n0x540001b3|0x5500001a|Daily backups\n0x540001b3|0x55000609|\n"
         "0x540001b3|0x5500059c|fileserver\n0x540001b3|0x5500059b|File System|defaultBackupSet|default\n"
         "0x540001b4|0x5500001a|Daily backups\n0x540001b4|0x5500060b|\n0x540001b4|0x5500059c|fileserver\n"
         "0x540001b4|0x5500059b|File System|defaultBackupSet|default\n"},
        // A refusal exits 3, whatever the handler's result; the refusal names the operation.
        {"PoolClientGroupsAsGuest", "operations/onMsgUpdateClientGroupsStoragePoolAssociation.xml", "3", {}, "", 3,
         "does not have permission", "", ""},
        {"CopySizeAsGuest", "operations/onMsgGetStoragePolicyCopySizeInfo.xml", "3", {}, "", 3,
         "does not have permission", "", ""},
        {"StartOverAsGuest", "operations/onMsgStartOver.xml", "3", {}, "", 3, "does not have permission", "", ""},
        {"JobOperationAsGuest", kJobOperation, "3", {}, "", 3, "status 6", "", ""},
        {"JobOperationOnAJobNotOnTheCopy", kJobOperation, "1", {{"record 2180 int64 1001", "record 2180 int64 1002"}},
         "", 3, "item 2051", "", ""},
        {"MarkMediaFullAsGuest", "operations/onMsgMarkMediaFull.xml", "3", {}, "", 3, "Operation [Mark Media Full]",
         "", ""},
    };
    return all;
}

// The example's text with the edits made; "" when one does not match.
std::string edited(const Case& c) {
    std::string text = exampleText(c.example);
    for (const auto& [from, to] : c.edits) {
        const size_t at = text.find(from);
        if (at == std::string::npos) return "";
        text.replace(at, from.size(), to);
    }
    return text;
}

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent = [] {
        std::vector<ExampleRun> runs;
        for (const Case& c : cases()) {
            ExampleRun& run = runs.emplace_back();
            run.file = c.example;
            run.user = c.user;
            run.text = edited(c);
            run.worldSql = c.setup;
            run.stateSql = c.state;
        }
        return runExamples(runs);
    }();
    return sent;
}

class RecordedChanges : public ::testing::TestWithParam<size_t> {};

TEST_P(RecordedChanges, AnswerAndStateAreWhatTheRequestAskedFor) {
    const Case& c = cases()[GetParam()];
    ASSERT_TRUE(c.edits.empty() || !edited(c).empty()) << "an edit does not match " << c.example;
    const ExampleOutcome& outcome = outcomes()[GetParam()];
    ASSERT_EQ(outcome.verdict, "");
    EXPECT_EQ(outcome.run.exitCode, c.exit) << outcome.run.output << outcome.run.errors;
    EXPECT_NE(outcome.run.output.find(c.answerHas), std::string::npos) << c.answerHas << "\n" << outcome.run.output;
    EXPECT_EQ(outcome.state, c.expected) << outcome.run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedChanges, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
