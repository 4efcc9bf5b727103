/*
 * A test fixture that seeds a fresh database with the script kWorld when it is built, makes
 * ready-made copy requests, sends them through the XML request handlers by name, and reads back
 * what they left behind. createRequest and addDataPathRequest build messages for user 1 against
 * seeded rows. send serializes a message into `xml` and hands that same string to the named
 * handler on an EvArchMgrXML. genericAnswer, rows and alerts then read the answer text, database
 * rows and alert rows.
 */
#include "CopyWorld.h"

#include "core/EvArchMgrXML.h"
#include "core/RequestHandlers.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/App/GenericResp.h"

namespace {

// Rows refer to each other by id. Copy 2 "Offsite" takes copy 1 as its source, the data paths tie
// copies 1, 2 and 3 to drive pools 1, 2 and 1, and subclients 1 and 2 point at policy 2 while
// subclient 3 points at policy 3. Changing an id here means changing every row that names it and
// the request builders below.
constexpr const char* kWorld = R"(
INSERT INTO secUser (id, name) VALUES (1, 'admin'), (2, 'operator'), (3, 'guest'), (4, 'keeper');
INSERT INTO secAdministrator (userId) VALUES (1);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES
    (2, 17, 2, 254), (2, 18, 1, 226), (2, 18, 2, 226), (4, 11, 101, 8), (4, 11, 102, 8);
INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES
    (2, 'manager', 'manager.lan', 'manager', 0), (101, 'ma-north', 'ma-north.lan', 'ma-north', 0),
    (102, 'ma-south', 'ma-south.lan', 'ma-south', 0), (201, 'fileserver', 'fileserver.lan', 'fileserver', 0);
INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES
    (2, 2, 2, 0, 'manager.lan', 0, 0);
INSERT INTO APP_CustomCalendar (id, name, beginYear, beginMonth, beginDate, noOfyears, isDefault, calType) VALUES
    (1, 'Standard calendar', 2024, 1, 1, 10, 1, 0), (7, 'Fiscal calendar', 2024, 4, 1, 10, 0, 0);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, ExtendedAttributes) VALUES
    (1, 'DiskLib1', 'Disk library 1', 3, 0), (2, 'TapeLib2', 'Tape library 2', 1, 0);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1), (2, 2);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId, MaxDrivesToSwitch)
VALUES (1, 'Disk library 1 (ma-north)', 10001, 101, 1, 0), (2, 'Disk library 1 (ma-south)', 10001, 102, 1, 0),
    (3, 'Tape library 2 (ma-north)', 1, 101, 2, 2);
INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES
    (1, 1, '/srv/disk1', 1, 1), (2, 2, '/srv/disk1', 1, 1), (3, 3, 'st0', 8, 9), (4, 3, 'st1', 8, 9);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, MediaTypeId, PrefferedRecordingFormatId)
VALUES (1, 'Disk spares', 1, 1, 1), (2, 'Tape spares', 2, 8, 9), (3, 'Vault tapes', 2, 8, 9);
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, MaxConcurrentWriters, IsOffline,
                         MountPathTypeId, MasterPoolId, LibraryId) VALUES
    (1, '/srv/disk1', 1, 1, 100, 0, 1, 1, 1);
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES
    (2, 1, 'Daily backups', 'File server backups', 50, 0, 0),
    (3, 3, 'Global store', 'Shared deduplication', 20, 0, 256);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, sourceCopyId,
                           calendarId, dedupeFlags) VALUES
    (1, 2, 1, 'Primary', 0, 1, 1, 1, 0, 1, 0),
    (2, 2, 2, 'Offsite', 0, 1, 1, 1, 1, 1, 0),
    (3, 3, 1, 'Primary', 0, 1, 1, 1, 0, 1, 262144);
INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart,
                           archiverRetDays, retentionJobs, minutesSinceDayStarts) VALUES
    (1, 30, 2, 0, 0, 1, 0, 30, -1, 0), (2, 90, 4, 0, 0, 1, 0, 90, -1, 0), (3, 60, 3, 0, 0, 1, 0, 60, -1, 0);
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, IsHardwareCompressed)
VALUES (1, 1, 1, 101, 7, 1, 0), (2, 2, 2, 102, 7, 1, 0), (3, 3, 1, 101, 7, 1, 0);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, flags) VALUES (1, 'Global store', 0);
INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (3, 1, 4);
INSERT INTO APP_bNYType (type, name) VALUES (1, 'File System');
INSERT INTO APP_InstanceName (id, name) VALUES (1, 'DefaultInstance');
INSERT INTO APP_BackupSetName (id, name, status) VALUES (1, 'defaultBackupSet', 0);
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID,
                             logArchGrpID, subclientName, subclientStatus) VALUES
    (1, 201, 1, 1, 1, 1, 2, 0, 'default', 0), (2, 201, 1, 1, 1, 2, 2, 0, 'documents', 0),
    (3, 201, 1, 1, 1, 3, 3, 0, 'mail', 0);
)";

// Every request built here goes through this with user 1, who is the only row in secAdministrator.
void setUser(TwEntities::ProcessingInstructionInfo& header, long long userId) {
    header.user.edit().userId.set(userId);
}

}  // namespace

// The host files get a one-line catalogue before anything runs. The seed script runs in the
// constructor, so every test starts from the same rows.
CopyWorldTest::CopyWorldTest() : files(std::string("0x00000001\t0\tunused\n")) { execSql(kWorld); }

// Points at policy 2 "Daily backups" with source copy 1, disk library 1, client 102 and drive pool
// 2, which is the seeded pool of 102 on library 1, plus spare group 1. Only the copy name varies,
// which lets a test create several copies or collide on a name.
App::CreateStoragePolicyCopyReq CopyWorldTest::createRequest(const std::string& copyName) {
    App::CreateStoragePolicyCopyReq request;
    setUser(request.header.edit(), 1);
    request.copyName.set(copyName);
    App::StoragePolicyCopyInfo& copy = request.copyInfo.edit();
    copy.copy.edit().storagePolicyId.set(2);
    copy.copy.edit().storagePolicyName.set("Daily backups");
    copy.isActive.set(1);
    copy.library.edit().libraryId.set(1);
    copy.library.edit().libraryName.set("Disk library 1");
    copy.zorozUdede.edit().clientId.set(102);
    copy.drivePool.edit().drivePoolId.set(2);
    copy.spareMediaGroup.edit().spareMediaGroupId.set(1);
    copy.sourceCopy.edit().copyId.set(1);
    return request;
}

// Targets existing copy 2 "Offsite" of policy 2 on library 1 through client 101. No drive pool is
// set here, while the seeded path of copy 2 runs through pool 2 on client 102.
App::AddDataPathReq CopyWorldTest::addDataPathRequest() {
    App::AddDataPathReq request;
    setUser(request.header.edit(), 1);
    App::StoragePolicyCopyInfo& copy = request.copyInfo.edit();
    copy.copy.edit().storagePolicyId.set(2);
    copy.copy.edit().copyId.set(2);
    copy.copy.edit().copyName.set("Offsite");
    copy.library.edit().libraryId.set(1);
    copy.zorozUdede.edit().clientId.set(101);
    copy.spareMediaGroup.edit().spareMediaGroupId.set(1);
    return request;
}

// The handler object is local, so any state it keeps is dropped on return. Tests that read that
// state pass their own object to the overload below.
bool CopyWorldTest::send(const std::string& handler, const XJMessageBase& request, std::string& xml) {
    EvArchMgrXML mgr(0, nullptr);
    return send(mgr, handler, request, xml);
}

bool CopyWorldTest::send(EvArchMgrXML& mgr, const std::string& handler, const XJMessageBase& request,
                         std::string& xml) {
    // Cleared first so a serialization failure leaves no answer from an earlier call in `xml`.
    xml.clear();
    // A nonzero result counts as failure. It records a non-fatal test failure, and no handler is
    // called.
    if (request.serialize(xml) != 0) {
        ADD_FAILURE() << "the request does not serialise";
        return false;
    }
    // Linear search for an exact, case-sensitive name match; the first matching entry runs. The
    // handler's boolean is returned unchanged, and it works on `xml` in place through the pointer
    // to member.
    for (const XmlRequestHandler& entry : xmlRequestHandlers()) {
        if (handler == entry.name) return (mgr.*entry.handler)(xml);
    }
    ADD_FAILURE() << "no handler " << handler;
    return false;
}

// Tries the create answer first, whose generic fields sit in genericResp, then a bare GenericResp.
// For example, code 3 with message "x" renders "3|x", and an unset code renders "|x".
std::string CopyWorldTest::genericAnswer(const std::string& xml) {
    auto render = [](const App::GenericResp& generic) {
        return (generic.errorCode.isSet() ? std::to_string(generic.errorCode.get()) : std::string()) + "|" +
               generic.errorMessage.get();
    };
    App::CreateStoragePolicyCopyResp create;
    if (create.unserialize(xml) == 0) return render(create.genericResp.get());
    App::GenericResp generic;
    if (generic.unserialize(xml) == 0) return render(generic);
    ADD_FAILURE() << "not a copy answer: " << xml;
    return std::string();
}

std::vector<std::string> CopyWorldTest::rows(const std::string& sql) { return queryRows(sql); }

// Each row is built with SQLite's || concatenation and ordered by id. For example, condition 5,
// whom 1, policy 2, copy 3 and comment "c" give "5 1 2/3: c".
std::vector<std::string> CopyWorldTest::alerts() {
    return rows(
        "SELECT condition || ' ' || whomId || ' ' || storPolicyId || '/' || copyId || ': ' || comment FROM "
        "EvAlerts ORDER BY id");
}
