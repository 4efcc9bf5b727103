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
           "VALUES (20, 2, " +
           std::to_string(drivePool) + ", " + std::to_string(mediaAgent) + ", 4, " +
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
// A second path of copy 2 on drive pool 1 and the default spare group through ma-south, which is not that
// pool's media agent: a database may already hold one.
const std::string kSecondPathThroughAnotherAgent = secondPath(1, 102, 1);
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

// A data path change names the paths it changes, and stores only paths whose parts belong together. The
// world: a SILO copy 10 of copy 2 with path 30 (drive pool 1 through ma-south), a second path 21 of copy 2
// (drive pool 1 through ma-north), and subclient 1 pinned to paths 2, 21 and 30.
constexpr const char* kPinnedPaths =
    "INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, "
    "sourceCopyId, calendarId, description) VALUES "
    "(10, 2, 3, 'Offsite_SILO_Copy', 524312, 1, 1, 1, 2, 1, 'Automatically created SILO copy');"
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
    "(21, 2, 1, 101, 4, 1), (30, 10, 1, 102, 12, 1);"
    "INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId, precedence, flags, backupType) "
    "VALUES (1, 1, 2, 1, 0, 0), (1, 1, 21, 2, 0, 0), (1, 1, 30, 3, 0, 0);";
// Every data path; with the paths subclients are pinned to, the audit records, and the parameters (with
// their arguments) of the records of data path changes and migrations.
const std::string kEveryPath =
    "SELECT DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId FROM MMDataPath ORDER BY "
    "DataPathId;";
const std::string kPathsAndPins =
    kEveryPath +
    "SELECT dataPathId FROM APP_AppToDataPath ORDER BY dataPathId; SELECT COUNT(*) FROM EvAuditRecords;"
    "SELECT printf('0x%x', p.messageId), IFNULL((SELECT group_concat(value, '|') FROM (SELECT value FROM "
    "EvAuditArguments a WHERE a.auditId = p.auditId AND a.paramOrder = p.paramOrder ORDER BY argOrder)), '') "
    "FROM EvAuditRecords r JOIN EvAuditParams p ON p.auditId = r.id WHERE r.operationId IN (0x54000010, "
    "0x54000011) ORDER BY r.id, p.paramOrder;";
// The example world's data paths, those of the pinned world, and its pins.
const std::string kWorldPaths =
    "1|1|1|101|7|1\n2|2|2|102|7|1\n3|3|1|101|7|1\n4|3|2|102|6|1\n5|4|2|102|7|1\n6|5|2|102|7|1\n"
    "7|6|1|101|7|1\n8|7|1|101|7|1\n9|8|3|101|7|2\n10|8|4|102|6|2\n11|9|1|101|7|1\n";
const std::string kPinnedWorld = kWorldPaths + "21|2|1|101|4|1\n30|10|1|102|12|1\n2\n21\n30\n";
// Nothing changed, nothing recorded.
const std::string kPinnedWorldUnchanged = kPinnedWorld + "0\n";
const std::string kWorldUnchanged = kWorldPaths + "0\n";
// Path 21 removed with its pins, the records (the copy update's own, by message, and that of copy 2's data
// path changes), and the latter's parameters.
std::string path21Removed(int records) {
    return kWorldPaths + "30|10|1|102|12|1\n2\n30\n" + std::to_string(records) +
           "\n0x5500001a|Daily backups\n0x5500001b|Offsite\n"
           "0x550002af|ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1\n"
           "0x55000218|No\n";
}
// Path 21 of the pinned world through ma-south instead, which is not its drive pool's media agent.
const std::string kPinnedPathThroughSouth =
    std::string(kPinnedPaths) + "UPDATE MMDataPath SET HostClientId = 102 WHERE DataPathId = 21;";
const std::string kPinnedWorldThroughSouthUnchanged =
    kWorldPaths + "21|2|1|102|4|1\n30|10|1|102|12|1\n2\n21\n30\n0\n";
constexpr int kRemove = 0x01;
constexpr const char* kInvalidDataPath = "Invalid data path.";
// The XML update's data path replaced by a removal of copy 2's path on drive pool 1 and the default spare
// group through that media agent.
std::pair<std::string, std::string> xmlRemoval(int mediaAgent) {
    return {kUpdatedPath, "<dataPaths><operation remove=\"1\"/><zorozUdede clientId=\"" +
                              std::to_string(mediaAgent) +
                              "\"/><library libraryId=\"1\"/><drivePool drivePoolId=\"1\"/><spareGroup "
                              "spareGroupId=\"1\"/></dataPaths>"};
}
constexpr const char* kMigrationMessage = "configuration/setArchiveGroupCopy.migrate.records";
constexpr const char* kMigration = "operations/onMsgMigrateArchiveGroupCopy.xml";
// Copy 1 with a second path on drive pool 2 and the default spare group through ma-north (path 21), which
// a database may already hold, and what the migration of copy 1 to that pair finds.
constexpr const char* kPool2PathThroughNorth =
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
    "(21, 1, 2, 101, 4, 1);";
const std::string kPool2PathThroughNorthUnchanged = kWorldPaths + "21|1|2|101|4|1\n0\n";
constexpr const char* kPairTakenOfPrimary =
    "Another data path of copy [Primary] already has the drive pool and scratch pool that this update would "
    "give one of its data paths.";
// A copy creation whose new copy names copy 2, with a data path list.
constexpr const char* kCopyCreation = "copies/onMsgCreateArchiveGroupCopy.xml";
std::vector<std::pair<std::string, std::string>> creationNamingCopy2(const std::string& dataPaths) {
    return {{"<copy storagePolicyId=\"2\"", "<copy copyId=\"2\" storagePolicyId=\"2\""},
            {"<sourceCopy", "<dataPaths>" + dataPaths + "</dataPaths><sourceCopy"}};
}
constexpr const char* kRemovalOfPath2 =
    "<operation remove=\"1\"/><zorozUdede clientId=\"102\"/><library libraryId=\"1\"/><drivePool "
    "drivePoolId=\"2\"/><spareGroup spareGroupId=\"1\"/>";
constexpr const char* kNamesCopy2 =
    "A request that creates a storage policy copy names storage policy copy [2] as the new copy.";
constexpr const char* kNoDataPathLeft = "No data path can be found for the copy.";
// Every data path, the copies, and the audit records.
const std::string kPathsAndCopies =
    kEveryPath + "SELECT COUNT(*) FROM archGroupCopy; SELECT COUNT(*) FROM EvAuditRecords;";
const std::string kNoCopyCreated = kWorldPaths + "9\n0\n";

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
         {withItems({{0, 101, 1, kAdd, 1, 0}})}, kSecondPathThroughAnotherAgent.c_str(), 3, kTakenScratchPool,
         kCopy2State, "2|2|1\n20|1|1\nOffsite|1\n0\n"},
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
         {withItems({{2, 102, 2, kMoveSpareGroup, 77, 2}})}, "", 3, kInvalidDataPath, kCopy2SpareGroups,
         "2|2|1\n0\n0\n"},
        {"MigrationToSpareGroupMinusOne", "configuration/setArchiveGroupCopy.migrate.records", "1",
         {{"record 4025 hex 01000000", "record 4025 hex ffffffff"}}, "", 3, "",
         "SELECT DataPathId, DrivePoolId, SpareGroupId FROM MMDataPath WHERE CopyId = 1;", "1|1|1\n"},

        // A removal takes away the path it names: when its data path id and its drive pool, media agent and
        // spare group name different paths (or the latter none), the whole request is refused before
        // anything changes, pins included, by message and by XML, for the operator and the administrator.
        {"RemovalNamingTwoPathsByMessage", kCopyMessage, "2", {withItems({{2, 101, 1, kRemove, 1, 2}})},
         kPinnedPaths, 3,
         "A removal names data path [2] by its id and data path [21] by its drive pool, media agent and spare "
         "group.",
         kPathsAndPins, kPinnedWorldUnchanged},
        {"RemovalNamingTwoPathsByMessageAsAdministrator", kCopyMessage, "1",
         {withItems({{2, 101, 1, kRemove, 1, 2}})}, kPinnedPaths, 3, "data path [21] by its drive pool",
         kPathsAndPins, kPinnedWorldUnchanged},
        {"RemovalOfTheSiloPathByMessage", kCopyMessage, "2", {withItems({{2, 102, 1, kRemove, 1, 30}})},
         kPinnedPaths, 3,
         "A removal names data path [30] by its id and no data path of the copy by its drive pool, media agent "
         "and spare group.",
         kPathsAndPins, kPinnedWorldUnchanged},
        {"RemovalOfAPathStoredThroughAnotherAgentByXml", kDataPathUpdate, "2", {xmlRemoval(101)},
         kPinnedPathThroughSouth.c_str(), 3,
         "A removal names data path [21] by its id and no data path of the copy by its drive pool, media agent "
         "and spare group.",
         kPathsAndPins, kPinnedWorldThroughSouthUnchanged},
        {"RemovalOfAPathStoredThroughAnotherAgentByXmlAsAdministrator", kDataPathUpdate, "1", {xmlRemoval(101)},
         kPinnedPathThroughSouth.c_str(), 3, "A removal names data path [21] by its id", kPathsAndPins,
         kPinnedWorldThroughSouthUnchanged},
        // The path it names goes with its pins alone, and the removal is recorded as one.
        {"RemovalOfThePathItNamesByMessage", kCopyMessage, "2", {withItems({{2, 101, 1, kRemove, 1, 21}})},
         kPinnedPaths, 0, "", kPathsAndPins, path21Removed(2)},
        {"SecondRemovalOfThePathRemovesAndRecordsNothing", kCopyMessage, "2",
         {withItems({{2, 101, 1, kRemove, 1, 21}, {2, 101, 1, kRemove, 1, 21}})}, kPinnedPaths, 0, "",
         kPathsAndPins, path21Removed(2)},
        {"RemovalOfThePathItNamesByXmlAsAdministrator", kDataPathUpdate, "1", {xmlRemoval(101)}, kPinnedPaths, 0,
         "", kPathsAndPins, path21Removed(1)},
        // A path added or moved has a library, media agent, drive pool and spare group that belong together:
        // an addition through the media agent of another drive pool, a move to another library's spare group
        // and a migration to another library's drive pool change nothing. Spare group 0 stays none.
        {"AdditionThroughAnotherPoolsAgentByMessage", kCopyMessage, "2", {withItems({{0, 102, 1, kAdd, 1, 0}})},
         "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        {"AdditionThroughAnotherPoolsAgentByMessageAsAdministrator", kCopyMessage, "1",
         {withItems({{0, 102, 1, kAdd, 1, 0}})}, "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        {"AdditionThroughAnotherPoolsAgentByXml", kDataPathUpdate, "2",
         {{"<zorozUdede clientId=\"101\"/>", "<zorozUdede clientId=\"102\"/>"}}, "", 3, kInvalidDataPath,
         kPathsAndPins, kWorldUnchanged},
        {"AdditionByMessage", kCopyMessage, "2", {withItems({{0, 101, 1, kAdd, 1, 0}})}, "", 0, "", kPathsAndPins,
         kWorldPaths + "12|2|1|101|4|1\n2\n0x5500001a|Daily backups\n0x5500001b|Offsite\n0x55000304|ma-north|"
                       "Disk library 1 (ma-north)|Default spare group|Disk library 1\n0x55000218|No\n"},
        {"AdditionWithoutASpareGroupByMessage", kCopyMessage, "2", {withItems({{0, 101, 1, kAdd, 0, 0}})}, "", 0,
         "", kPathsAndPins,
         kWorldPaths + "12|2|1|101|4|0\n2\n0x5500001a|Daily backups\n0x5500001b|Offsite\n0x55000304|ma-north|"
                       "Disk library 1 (ma-north)||Disk library 1\n0x55000218|No\n"},
        {"MoveToAnotherLibrarysSpareGroupByMessage", kCopyMessage, "2",
         {withItems({{2, 101, 1, kMoveSpareGroup, 2, 21}})}, kPinnedPaths, 3, kInvalidDataPath, kPathsAndPins,
         kPinnedWorldUnchanged},
        {"MoveToAnotherLibrarysSpareGroupByMessageAsAdministrator", kCopyMessage, "1",
         {withItems({{2, 101, 1, kMoveSpareGroup, 2, 21}})}, kPinnedPaths, 3, kInvalidDataPath, kPathsAndPins,
         kPinnedWorldUnchanged},
        {"MoveToAnotherLibrarysSpareGroupByXml", kDataPathUpdate, "2",
         {{kUpdatedPath,
           "<dataPaths><operation add=\"1\" changeSpareGroup=\"1\"/><zorozUdede clientId=\"101\"/><library "
           "libraryId=\"1\"/><drivePool drivePoolId=\"1\"/><spareGroup spareGroupId=\"2\"/><dataPath "
           "dataPathId=\"21\"/></dataPaths>"}},
         kPinnedPaths, 3, kInvalidDataPath, kPathsAndPins, kPinnedWorldUnchanged},
        // The data path addition takes only a candidate of the copy, which is a drive pool through its own
        // media agent.
        {"DataPathAdditionThroughAnotherPoolsAgent", "configuration/setArchiveGroupCopy.addDataPath.records", "2",
         {{"record 8070 int 102", "record 8070 int 101"}}, "", 3, "No data path can be found for the copy.",
         kPathsAndPins, kWorldUnchanged},
        // A copy update that moves the default path to another library's drive pool or spare group.
        {"DefaultPathToAnotherLibrarysSpareGroupByMessage", kCopyMessage, "2",
         {{kDefaultSpareRecord, "record 4025 hex 0200000000"}}, "", 3, kInvalidDataPath, kPathsAndPins,
         kWorldUnchanged},
        {"DefaultPathToAnotherLibrarysSpareGroupByXml", kRename, "2",
         {{"<copy copyId", "<spareMediaGroup spareMediaGroupId=\"2\"/><copy copyId"}}, "", 3, kInvalidDataPath,
         kPathsAndPins, kWorldUnchanged},
        {"DefaultPathToAnotherLibrarysDrivePoolByMessageAsAdministrator", kCopyMessage, "1",
         {{kDrivePoolRecord, "record 8075 int 3"}}, "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        {"MigrationToAnotherLibrarysDrivePoolByMessage", kMigrationMessage, "2",
         {{"record 8075 int 2", "record 8075 int 3"}}, "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        {"MigrationToAnotherLibrarysDrivePoolByMessageAsAdministrator", kMigrationMessage, "1",
         {{"record 8075 int 2", "record 8075 int 3"}}, "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        {"MigrationToAnotherLibrarysDrivePoolByXml", kMigration, "2",
         {{"drivePoolId=\"2\"", "drivePoolId=\"3\""}}, "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        {"MigrationToAnotherLibrarysDrivePoolByXmlAsAdministrator", kMigration, "1",
         {{"drivePoolId=\"2\"", "drivePoolId=\"3\""}}, "", 3, kInvalidDataPath, kPathsAndPins, kWorldUnchanged},
        // A migration keeps one path per drive pool and spare group: onto a pair that a path of the copy has
        // through another media agent it is refused; onto one it has through the pool's own, that path
        // becomes the default and the old default goes.
        {"MigrationOntoATakenPairByMessage", kMigrationMessage, "2", {}, kPool2PathThroughNorth, 3,
         kPairTakenOfPrimary, kPathsAndPins, kPool2PathThroughNorthUnchanged},
        {"MigrationOntoATakenPairByMessageAsAdministrator", kMigrationMessage, "1", {}, kPool2PathThroughNorth, 3,
         kPairTakenOfPrimary, kPathsAndPins, kPool2PathThroughNorthUnchanged},
        {"MigrationOntoATakenPairByXml", kMigration, "2", {}, kPool2PathThroughNorth, 3, kPairTakenOfPrimary,
         kPathsAndPins, kPool2PathThroughNorthUnchanged},
        {"MigrationOntoATakenPairByXmlAsAdministrator", kMigration, "1", {}, kPool2PathThroughNorth, 3,
         kPairTakenOfPrimary, kPathsAndPins, kPool2PathThroughNorthUnchanged},
        {"MigrationOntoTheCopysPathOfThePair", kMigration, "2", {},
         "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
         "(21, 1, 2, 102, 4, 1);",
         0, "", kPathsAndPins,
         "2|2|2|102|7|1\n3|3|1|101|7|1\n4|3|2|102|6|1\n5|4|2|102|7|1\n6|5|2|102|7|1\n7|6|1|101|7|1\n"
         "8|7|1|101|7|1\n9|8|3|101|7|2\n10|8|4|102|6|2\n11|9|1|101|7|1\n21|1|2|102|5|1\n1\n"
         "0x5500001a|Daily backups\n0x5500001b|Primary\n"
         // What changed: the old default path went and the copy's path of the pair became the default.
         "0x550002af|ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1\n0x55000218|No\n"
         "0x55000087|ma-south|Disk library 1 (ma-south)|Default spare group\n0x55000218|No\n"},
        // A creation makes its own copy: one whose new copy names an existing copy is refused before anything
        // changes, whatever its data path items; and none ends with a copy that has no data path.
        {"CopyCreationNamingCopy2WithARemoval", kCopyCreation, "2",
         creationNamingCopy2(std::string(kRemovalOfPath2) + "<dataPath dataPathId=\"2\"/>"), "", 3, kNamesCopy2,
         kPathsAndCopies, kNoCopyCreated},
        {"CopyCreationNamingCopy2WithARemovalAsAdministrator", kCopyCreation, "1",
         creationNamingCopy2(std::string(kRemovalOfPath2) + "<dataPath dataPathId=\"2\"/>"), "", 3, kNamesCopy2,
         kPathsAndCopies, kNoCopyCreated},
        {"CopyCreationNamingCopy2WithAnAddition", kCopyCreation, "2",
         creationNamingCopy2("<operation add=\"1\"/><copy copyId=\"2\"/><zorozUdede clientId=\"101\"/><library "
                             "libraryId=\"1\"/><drivePool drivePoolId=\"1\"/><spareGroup spareGroupId=\"1\"/>"),
         "", 3, kNamesCopy2, kPathsAndCopies, kNoCopyCreated},
        {"PolicyCreationNamingCopy2", "policies/onMsgCreateArchiveGroup.xml", "1",
         {{"<primaryCopy>", "<primaryCopy><copy copyId=\"2\"/>"}}, "", 3, kNamesCopy2, kPathsAndCopies,
         kNoCopyCreated},
        {"CopyCreationRemovingItsOwnPath", kCopyCreation, "2",
         {{"<sourceCopy", "<dataPaths>" + std::string(kRemovalOfPath2) + "</dataPaths><sourceCopy"}}, "", 3,
         kNoDataPathLeft, kPathsAndCopies, kNoCopyCreated},
        {"PolicyCreationRemovingItsOwnPath", "policies/onMsgCreateArchiveGroup.xml", "1",
         {{"<dedupeFlags", "<dataPaths><operation remove=\"1\"/><zorozUdede clientId=\"101\"/><library "
                           "libraryId=\"1\"/><drivePool drivePoolId=\"1\"/></dataPaths><dedupeFlags"}},
         "", 3, kNoDataPathLeft, kPathsAndCopies, kNoCopyCreated},
        {"CopyCreationRemovingItsOwnPathAsAdministrator", kCopyCreation, "1",
         {{"<sourceCopy", "<dataPaths>" + std::string(kRemovalOfPath2) + "</dataPaths><sourceCopy"}}, "", 3,
         kNoDataPathLeft, kPathsAndCopies, kNoCopyCreated},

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
