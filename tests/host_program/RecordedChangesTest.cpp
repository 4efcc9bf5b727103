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

using Case = EditedExample;

constexpr const char* kRename = "copies/onMsgUpdateArchiveGroupCopy.rename.xml";
constexpr const char* kJobOperation = "configuration/onMsgPerformOperationByJobCopy.records";
constexpr const char* kCopyMessage = "configuration/setArchiveGroupCopy.update.records";
constexpr const char* kPrecedenceMessage = "configuration/setArchiveGroupCopyPrecedence.records";
constexpr const char* kOperations = "SELECT printf('0x%x', operationId) FROM EvAuditRecords ORDER BY id;";
constexpr const char* kPoolClientGroups = "operations/onMsgGetClientGroupsInStoragePool.xml";
constexpr const char* kPolicySettings = "configuration/onMsgGUIDataArchiveGroup.records";
constexpr const char* kReassociation = "policies/onMsgReassociateArchiveGroup.xml";
constexpr const char* kReassociationMessage = "configuration/onMsgGUIDataArchiveGroup.reassociate.records";
// The policy's media password after the request, and whether it keeps one (flag 0x10).
constexpr const char* kPolicyPassword = "SELECT mediaPassword, flags & 16 FROM archGroup WHERE id = 2;";
// The policies the demo world's two subclients keep their data on.
constexpr const char* kSubclientPolicies = "SELECT dataArchGrpID FROM APP_Application ORDER BY id;";

// A piece of a record's hex value, that many times.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The change description of a copy update: its alert text, and how many retention, primary and archive-check
// parameters its audit record holds.
constexpr const char* kDescription =
    "SELECT comment FROM EvAlerts;"
    "SELECT COUNT(*) FROM EvAuditParams WHERE messageId BETWEEN 0x55000031 AND 0x55000038 OR messageId "
    "BETWEEN 0x5500003F AND 0x55000042 OR messageId = 0x55000044;";
// A second spare group, and a second path of copy 2 on its drive pool (2) with that spare group.
constexpr const char* kSecondSpareGroup =
    "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES "
    "(9, 'Second spare group', 1, 0);";
// Path 20 of copy 2, enabled, on that drive pool (through its media agent) with that spare group.
std::string secondPath(int drivePool, int mediaAgent, int spareGroup) {
    return "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) "
           "VALUES (20, 2, " + std::to_string(drivePool) + ", " + std::to_string(mediaAgent) + ", 4, " +
           std::to_string(spareGroup) + ");";
}
const std::string kSecondPath = kSecondSpareGroup + secondPath(2, 102, 9);
// Copy 2's paths, its name and multiplexing, and the audit records.
constexpr const char* kCopy2State =
    "SELECT DataPathId, DrivePoolId, SpareGroupId FROM MMDataPath WHERE CopyId = 2 ORDER BY DataPathId;"
    "SELECT name, maxMultiplex FROM archGroupCopy WHERE id = 2; SELECT COUNT(*) FROM EvAuditRecords;";
// The copy message's spare group record, and one naming spare group 9 instead.
constexpr const char* kDefaultSpareRecord =
    "record 4025 hex 0100000044656661756c742073706172652067726f757000";
constexpr const char* kSecondSpareRecord = "record 4025 hex 090000005365636f6e642073706172652067726f757000";
constexpr const char* kSecondSpareElements =
    "<drivePool drivePoolId=\"2\"/><spareMediaGroup spareMediaGroupId=\"9\" spareMediaGroupName=\"Second "
    "spare group\"/><copy copyId";
constexpr const char* kTakenScratchPool =
    "Another data path of copy [Offsite] already has the drive pool and scratch pool that this update would "
    "give one of its data paths.";
// A second path of copy 2 on drive pool 1 and the default spare group (1); the default path is on pool 2.
const std::string kSecondPathOnPool1 = secondPath(1, 101, 1);
// A second path of copy 2 on drive pool 1 and spare group 9: the pairs 2/9 and 1/1 stay free.
const std::string kSecondPathOnPool1SpareGroup9 = kSecondSpareGroup + secondPath(1, 101, 9);
// Spare group 9 named alone, by XML, and the drive pool record naming none or pool 1.
constexpr const char* kSpareGroupElementAlone =
    "<spareMediaGroup spareMediaGroupId=\"9\" spareMediaGroupName=\"Second spare group\"/><copy copyId";
constexpr const char* kDrivePoolElement = "<drivePool drivePoolId=\"1\"/><copy copyId";
constexpr const char* kDrivePoolRecord = "record 8075 int 2";
// Two more spare groups of the disk library, and path 20 of copy 2 on drive pool 2 and spare group 9.
const std::string kSpareGroup10 =
    kSecondPath +
    "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES "
    "(10, 'Third spare group', 1, 0);";
// Data path change items of the copy message, placed before the record that runs the update.
std::pair<std::string, std::string> withItems(const std::vector<DataPathItem>& items) {
    std::string records;
    for (const DataPathItem& item : items) records += dataPathItemRecord(item);
    return {"record 4026", records + "record 4026"};
}
constexpr int kAdd = 0x02, kEnable = 0x04, kMoveSpareGroup = 0x40;
// Path 20 moved to spare group 1, where the default path 2 is: alone, enabled too, and path 2 then moved.
const DataPathItem kPath20ToSpareGroup1{2, 102, 2, kMoveSpareGroup, 1, 20};
const DataPathItem kPath20EnabledToSpareGroup1{2, 102, 2, kEnable | kMoveSpareGroup, 1, 20};
const DataPathItem kPath20ToSpareGroup10{2, 102, 2, kMoveSpareGroup, 10, 20};
const DataPathItem kPath2ToSpareGroup10{2, 102, 2, kMoveSpareGroup, 10, 2};
// The data path list of the XML update example replaced by these data paths of copy 2.
constexpr const char* kUpdatedPath =
    "<dataPaths>\n      <operation add=\"1\"/>\n      <zorozUdede clientId=\"101\"/>\n      <library "
    "libraryId=\"1\"/>\n      <drivePool drivePoolId=\"1\"/>\n      <spareGroup spareGroupId=\"1\"/>\n    "
    "</dataPaths>";
std::string movedPath(const char* operation, int spareGroup, int dataPath) {
    return "<dataPaths><operation add=\"1\" " + std::string(operation) +
           "/><zorozUdede clientId=\"102\"/><library libraryId=\"1\"/><drivePool "
           "drivePoolId=\"2\"/><spareGroup "
           "spareGroupId=\"" +
           std::to_string(spareGroup) + "\"/><dataPath dataPathId=\"" + std::to_string(dataPath) +
           "\"/></dataPaths>";
}
constexpr const char* kDataPathUpdate = "copies/onMsgUpdateArchiveGroupCopy.datapath.xml";
// Copy 2's paths and the audit records, and whether any alert tells of a new spare group.
constexpr const char* kCopy2SpareGroups =
    "SELECT DataPathId, DrivePoolId, SpareGroupId FROM MMDataPath WHERE CopyId = 2 ORDER BY DataPathId;"
    "SELECT COUNT(*) FROM EvAuditRecords; SELECT COUNT(*) FROM EvAlerts WHERE comment LIKE '%Spare Media%';";
// The copy message's spare group record naming -1 (0xffffffff) or 0.
constexpr const char* kSpareGroupMinusOne = "record 4025 hex ffffffff00";
constexpr const char* kSpareGroupZero = "record 4025 hex 0000000000";
constexpr const char* kChangeFailed =
    "Failed to change the data paths of the copy or of its dependent copies.";

// The precedence of policy 3's copies and of copy 2, the audit records and the alerts.
constexpr const char* kPrecedenceState =
    "SELECT id, copy FROM archGroupCopy WHERE id IN (2, 3, 4) ORDER BY id;"
    "SELECT COUNT(*) FROM EvAuditRecords;"
    "SELECT condition, whomId, storPolicyId, copyId, comment FROM EvAlerts;";
constexpr const char* kForeignCopyRefused =
    "2|2\n3|1\n4|2\n0\n12|1|3|2|Storage policy copy [2] is not a copy of storage policy [3].\n";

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

// The rows read best a line or two each.
// clang-format off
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
        // Copy 2 has a path on the drive pool and spare group asked for already: the default path is not
        // moved onto them, by XML or by message, and nothing of the update stays. A spare group that no
        // other path uses is still taken.
        {"SecondPathOnTheSameSpareGroup", kRename, "1", {{"<copy copyId", kSecondSpareElements}},
         kSecondPath.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"SecondPathOnTheSameSpareGroupByMessage", kCopyMessage, "1", {{kDefaultSpareRecord, kSecondSpareRecord}},
         kSecondPath.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"FreeSpareGroupByMessage", kCopyMessage, "1", {{kDefaultSpareRecord, kSecondSpareRecord}},
         kSecondSpareGroup, 0, "", kCopy2State, "2|2|9\nOffsite|2\n1\n"},
        // The pair the default path would end on counts whatever the request leaves out: a spare group named
        // without a drive pool keeps the path's pool, a drive pool named without a spare group keeps its
        // spare group. Each is refused where another path has that pair, and taken where the pair is free.
        {"SpareGroupWithoutDrivePool", kRename, "1", {{"<copy copyId", kSpareGroupElementAlone}},
         kSecondPath.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"SpareGroupWithoutDrivePoolByMessage", kCopyMessage, "1",
         {{kDrivePoolRecord, "record 8075 int 0"}, {kDefaultSpareRecord, kSecondSpareRecord}}, kSecondPath.c_str(),
         3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"DrivePoolWithoutSpareGroup", kRename, "1", {{"<copy copyId", kDrivePoolElement}},
         kSecondPathOnPool1.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|1|1\nOffsite|1\n0\n"},
        {"DrivePoolWithoutSpareGroupByMessage", kCopyMessage, "1", {{kDrivePoolRecord, "record 8075 int 1"}},
         kSecondPathOnPool1.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|1|1\nOffsite|1\n0\n"},
        {"FreeSpareGroupWithoutDrivePool", kRename, "1", {{"<copy copyId", kSpareGroupElementAlone}},
         kSecondPathOnPool1SpareGroup9.c_str(), 0, "", kCopy2State, "2|2|9\n20|1|9\nOffsite vault|1\n1\n"},
        {"FreeSpareGroupWithoutDrivePoolByMessage", kCopyMessage, "1",
         {{kDrivePoolRecord, "record 8075 int 0"}, {kDefaultSpareRecord, kSecondSpareRecord}},
         kSecondPathOnPool1SpareGroup9.c_str(), 0, "", kCopy2State, "2|2|9\n20|1|9\nOffsite|2\n1\n"},
        {"FreeDrivePoolWithoutSpareGroup", kRename, "1", {{"<copy copyId", kDrivePoolElement}},
         kSecondPathOnPool1SpareGroup9.c_str(), 0, "", kCopy2State, "2|1|1\n20|1|9\nOffsite vault|1\n1\n"},
        {"FreeDrivePoolWithoutSpareGroupByMessage", kCopyMessage, "1", {{kDrivePoolRecord, "record 8075 int 1"}},
         kSecondPathOnPool1SpareGroup9.c_str(), 0, "", kCopy2State, "2|1|1\n20|1|9\nOffsite|2\n1\n"},
        // No data path change item moves a path onto the drive pool and spare group that another path of its
        // copy has, also one that an earlier item moved there, by message and by XML, nor adds one there
        // through another media agent; a free pair is taken.
        {"SpareGroupOfAPathOntoATakenPairByMessage", kCopyMessage, "1", {withItems({kPath20ToSpareGroup1})},
         kSecondPath.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"SpareGroupOfAPathOntoATakenPairByXml", kDataPathUpdate, "1",
         {{kUpdatedPath, movedPath("changeSpareGroup=\"1\"", 1, 20)}}, kSecondPath.c_str(), 3, kTakenScratchPool,
         kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"EnabledAndMovedOntoATakenPairByMessage", kCopyMessage, "1", {withItems({kPath20EnabledToSpareGroup1})},
         kSecondPath.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"EnabledAndMovedOntoATakenPairByXml", kDataPathUpdate, "1",
         {{kUpdatedPath, movedPath("enable=\"1\" changeSpareGroup=\"1\"", 1, 20)}}, kSecondPath.c_str(), 3,
         kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"TwoPathsOntoOnePairByMessage", kCopyMessage, "1",
         {withItems({kPath20ToSpareGroup10, kPath2ToSpareGroup10})}, kSpareGroup10.c_str(), 3, kTakenScratchPool,
         kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"TwoPathsOntoOnePairByXml", kDataPathUpdate, "1",
         {{kUpdatedPath, movedPath("changeSpareGroup=\"1\"", 10, 20) + movedPath("changeSpareGroup=\"1\"", 10, 2)}},
         kSpareGroup10.c_str(), 3, kTakenScratchPool, kCopy2State, "2|2|1\n20|2|9\nOffsite|1\n0\n"},
        {"AdditionThroughAnotherAgentOntoATakenPairByMessage", kCopyMessage, "1",
         {withItems({{0, 101, 2, kAdd, 1, 0}})}, "", 3, kTakenScratchPool, kCopy2State, "2|2|1\nOffsite|1\n0\n"},
        {"SpareGroupOfAPathOntoAFreePairByMessage", kCopyMessage, "1", {withItems({kPath20ToSpareGroup10})},
         kSpareGroup10.c_str(), 0, "", kCopy2State, "2|2|1\n20|2|10\nOffsite|2\n2\n"},
        {"SpareGroupOfAPathOntoAFreePairByXml", kDataPathUpdate, "1",
         {{kUpdatedPath, movedPath("changeSpareGroup=\"1\"", 10, 20)}}, kSpareGroup10.c_str(), 0, "", kCopy2State,
         "2|2|1\n20|2|10\nOffsite|1\n1\n"},
        // A spare group of -1 (or 0) in the copy message leaves the default path's where it is, as by XML, and
        // the update does not tell of a new one; a data path is never moved to a spare group that does not
        // exist, by the update's items or by a migration.
        {"SpareGroupMinusOneByMessage", kCopyMessage, "1", {{kDefaultSpareRecord, kSpareGroupMinusOne}}, "", 0, "",
         kCopy2SpareGroups, "2|2|1\n1\n0\n"},
        {"SpareGroupZeroByMessage", kCopyMessage, "1", {{kDefaultSpareRecord, kSpareGroupZero}}, "", 0, "",
         kCopy2SpareGroups, "2|2|1\n1\n0\n"},
        {"SpareGroupMinusOneByXml", kRename, "1",
         {{"<copy copyId", "<spareMediaGroup spareMediaGroupId=\"-1\"/><copy copyId"}}, "", 0, "",
         kCopy2SpareGroups, "2|2|1\n1\n0\n"},
        {"ItemToSpareGroupMinusOneByMessage", kCopyMessage, "1",
         {withItems({{2, 102, 2, kMoveSpareGroup, -1, 2}})}, "", 3, kChangeFailed, kCopy2SpareGroups,
         "2|2|1\n0\n0\n"},
        {"ItemToASpareGroupThatDoesNotExistByMessage", kCopyMessage, "1",
         {withItems({{2, 102, 2, kMoveSpareGroup, 77, 2}})}, "", 3, kChangeFailed, kCopy2SpareGroups,
         "2|2|1\n0\n0\n"},
        {"MigrationToSpareGroupMinusOne", "configuration/setArchiveGroupCopy.migrate.records", "1",
         {{"record 4025 hex 01000000", "record 4025 hex ffffffff"}}, "", 3, "",
         "SELECT DataPathId, DrivePoolId, SpareGroupId FROM MMDataPath WHERE CopyId = 1;", "1|1|1\n"},

        // A pair naming a copy of another policy is refused by message as by XML, with the same alert and
        // nothing changed, also where that pair alone would change nothing.
        {"PrecedenceOfAForeignCopy", kPrecedenceMessage, "1",
         {{"record 8031 hex 0400000001000000", "record 8031 hex 0200000001000000"}}, "", 3,
         "error item: message 0x230006ed, text \"Storage policy copy [2] is not a copy of storage policy [3].\"",
         kPrecedenceState, kForeignCopyRefused},
        {"PrecedenceOfAnUnchangedForeignCopy", kPrecedenceMessage, "1",
         {{"hex 0300000002000000", "hex 0300000001000000"},
          {"record 8031 hex 0400000001000000", "record 8031 hex 0200000002000000"}},
         "", 3, "error item: message 0x230006ed", kPrecedenceState, kForeignCopyRefused},
        {"PrecedenceOfAForeignCopyByXml", "operations/onMsgSetArchiveGroupCopyPrecedence.xml", "1",
         {{"<copy copyId=\"4\"/>", "<copy copyId=\"2\"/>"}}, "", 3,
         "Storage policy copy [2] is not a copy of storage policy [3].", kPrecedenceState, kForeignCopyRefused},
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

        // Each answer says what happened: job lists that do not match, an operation that is not known, a job
        // that is no completed backup, a request that does not parse, which media password could not be
        // deciphered, a copy or policy that does not exist, an id as the request gave it and a policy by its
        // stored name, a name longer than its bound with the bound (and one at the bound, which is taken).
        {"JobListsThatDoNotMatch", kJobOperation, "1", {{"record 2009 int 201\n", ""}}, "", 3,
         "Operation [66] was not run: the job, domain, client and agent type lists of the request are not "
         "all of one length.",
         kOperations, ""},
        {"UnknownJobOperation", kJobOperation, "1", {{"record 4001 int 66", "record 4001 int 999"}}, "", 3,
         "Job operation [999] is not known.", kOperations, ""},
        {"JobThatIsNoCompletedBackup", kJobOperation, "1",
         {{"record 2180 int64 1001", "record 2180 int64 9999"}, {"record 4001 int 66", "record 4001 int 38"}},
         "", 3, "Job [9999] is not a completed backup, or its storage policy cannot be read.", kOperations,
         ""},
        {"PoolClientGroupsOfARequestOfAnotherKind", kPoolClientGroups, "1",
         {{"<GetStoragePoolClientGroupAssociationReq>", "<GetEncKeysReq>"},
          {"</GetStoragePoolClientGroupAssociationReq>", "</GetEncKeysReq>"}},
         "", 3, "The XML message cannot be read: root element &lt;GetEncKeysReq&gt;", "", ""},
        {"NewMediaPasswordNotDeciphered", kPolicySettings, "1",
         {{"record 8162", "record 7143 text not enciphered\nrecord 9305 int 16\nrecord 8162"}}, "", 3,
         "The new media password was not saved: it could not be deciphered.", kPolicyPassword, "|0\n"},
        {"OldMediaPasswordNotDeciphered", kPolicySettings, "1",
         {{"record 8162", "record 7144 text not enciphered\nrecord 9305 int 16\nrecord 8162"}}, "", 3,
         "The new media password was not saved: the old media password could not be deciphered.",
         kPolicyPassword, "|0\n"},
        {"SealOfACopyThatDoesNotExist", "operations/onMsgSealSIDBStore.xml", "1",
         {{"copyId=\"9\"", "copyId=\"99\""}}, "", 3, "Unknown storage policy copy.",
         "SELECT COUNT(*) FROM IdxSIDBStore WHERE SealedTime <> 0;" + std::string(kOperations), "1\n"},
        {"SealUnderAPolicyThatDoesNotExist", "operations/onMsgSealSIDBStore.xml", "1",
         {{"storagePolicyId=\"8\"", "storagePolicyId=\"99\""}}, "", 3, "Unknown storage policy.", kOperations,
         ""},
        {"ReassociationOfSubclientMinusOne", kReassociation, "1",
         {{"subclientId=\"1\"", "subclientId=\"-1\""}}, "", 3,
         "Subclient [-1] cannot be read: Subclient [-1] does not exist", kSubclientPolicies, "2\n3\n8\n"},
        {"ReassociationNamesThePolicyByItsRow", kReassociation, "1",
         {{"subclientId=\"1\"", "subclientId=\"2\""},
          {"storagePolicyName=\"Daily backups\"", "storagePolicyName=\"Typed name\""}},
         "", 3, "Subclient [2] cannot be read: it is not a subclient of storage policy [Daily backups]",
         kSubclientPolicies, "2\n3\n8\n"},
        {"ReassociationMessageOfSubclientMinusOne", kReassociationMessage, "1",
         {{"record 9661 hex 000000000100000000000000", "record 9661 hex 00000000ffffffff00000000"}}, "", 3,
         "Subclient [-1] cannot be read: Subclient [-1] does not exist", kSubclientPolicies, "2\n3\n8\n"},
        {"ReassociationMessageNamesThePolicyByItsRow", kReassociationMessage, "1",
         {{"record 9661 hex 000000000100000000000000", "record 9661 hex 000000000200000000000000"},
          {"4461696c79206261636b75707300", "5479706564206e616d6500"}},
         "", 3, "Subclient [2] cannot be read: it is not a subclient of storage policy [Daily backups]",
         kSubclientPolicies, "2\n3\n8\n"},
        {"PolicyNameOverItsBound", "policies/onMsgUpdateArchiveGroup.xml", "1",
         {{"Daily file server backups", std::string(577, 'p')}}, "", 3,
         "The storage policy name is 577 bytes long; a storage policy name may have at most 576 bytes.",
         "SELECT name FROM archGroup WHERE id = 2;", "Daily backups\n"},
        {"PolicyNameAtItsBound", "policies/onMsgUpdateArchiveGroup.xml", "1",
         {{"Daily file server backups", std::string(576, 'p')}}, "", 0, "",
         "SELECT length(name) FROM archGroup WHERE id = 2;", "576\n"},
        {"PolicyNameOverItsBoundByMessage", kPolicySettings, "1",
         {{"4461696c792066696c6520736572766572206261636b75707300\nmessage",
           repeated("70", 577) + "00\nmessage"}},
         "", 3,
         "The storage policy name is 577 bytes long; a storage policy name may have at most 576 bytes.",
         "SELECT COUNT(*) FROM archGroup WHERE length(name) > 576;", "0\n"},
        {"ClonedPolicyNameOverItsBound", "policies/onMsgCloneArchiveGroup.xml", "1",
         {{"Daily backups (clone)", std::string(577, 'p')}}, "", 3,
         "The storage policy name is 577 bytes long; a storage policy name may have at most 576 bytes.",
         "SELECT COUNT(*) FROM archGroup WHERE length(name) > 576;", "0\n"},
        {"CopyNameOverItsBound", kRename, "1", {{"Offsite vault", std::string(257, 'c')}}, "", 3,
         "The copy name is 257 bytes long; a copy name may have at most 256 bytes.",
         "SELECT name FROM archGroupCopy WHERE id = 2;", "Offsite\n"},
        {"CopyNameOverItsBoundByMessage", "configuration/setArchiveGroupCopy.update.records", "1",
         {{"4f66667369746500", repeated("63", 257) + "00"}}, "", 3,
         "The copy name is 257 bytes long; a copy name may have at most 256 bytes.",
         "SELECT name, maxMultiplex FROM archGroupCopy WHERE id = 2;", "Offsite|1\n"},
    };
    return all;
}
// clang-format on

const std::vector<ExampleOutcome>& outcomes() {
    static const std::vector<ExampleOutcome> sent =
        runEditedExamples("Cases/RecordedChanges", "AnswerAndStateAreWhatTheRequestAskedFor", cases());
    return sent;
}

class RecordedChanges : public ::testing::TestWithParam<size_t> {};

TEST_P(RecordedChanges, AnswerAndStateAreWhatTheRequestAskedFor) {
    expectEditedExample(cases()[GetParam()], outcomes()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordedChanges, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

}  // namespace
