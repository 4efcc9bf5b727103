/*
 * Writes the library rows of the media configuration client straight into the host database with
 * hostdb statements. AutoConfigLibrary creates or extends a library, then adds the media agent's
 * drive pool and drive, the mount path with its storage device, and the controller row, each only
 * when it is missing. DeconfigureLibrary deletes the same rows, dependants before the rows they
 * point at. A Step carries the first failure through every later statement so that those are
 * skipped, and each operation opens one DBtran first and rolls it back when the Step holds an
 * error. Results are kDone or kFailed, with the reason left for GetLastError.
 */
#include "managers/TWMACMediaConfig.h"

#include <string.h>

#include <vector>

#include "db/DBtable.h"
#include "host/security/TWPassword.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

namespace {

using archdb::DbRow;
using archdb::DbValue;

// Return codes of the public methods: 1 when done, 0 with the reason set by setLastError.
constexpr int kDone = 1;
constexpr int kFailed = 0;
// Type ids written into the library, drive pool, drive and mount path rows; a storageType equal to
// kCloudStorageType picks the cloud mount path type, and any other value picks the disk one.
constexpr int kDiskLibraryType = 3;
constexpr int kDiskDrivePoolType = 10001;
constexpr int kDiskMedia = 10001;  // media type and recording format of disk drives
constexpr int kCloudStorageType = 400;
constexpr int kDiskMountPathType = 1;
constexpr int kCloudMountPathType = 7;

// One statement's work, or the reason it could not be done.
struct Step {
    // Empty while every statement so far has succeeded; otherwise it holds the database's text of
    // the first failure.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Executes one statement unless an earlier one failed. It returns false both when it skips and
// when this statement fails, so a chain of calls stops at the first error and keeps that error's
// text.
bool run(const std::string& sql, const std::vector<DbValue>& binds, Step& step) {
    if (!step.ok()) return false;
    std::string error;
    if (hostdb::execute(sql, binds, error) != 0) step.error = error;
    return step.ok();
}

// The first column of the first row, or 0 when there is none.
long long firstInt(const std::string& sql, const std::vector<DbValue>& binds, Step& step) {
    // After a failure nothing runs and 0 comes back, so a caller comparing with 0 must also check
    // step.ok() to tell not found from failed, as the media agent check does.
    if (!step.ok()) return 0;
    std::vector<DbRow> rows;
    std::string error;
    if (hostdb::query(sql, binds, rows, error) != 0) {
        step.error = error;
        return 0;
    }
    // A NULL first column also reads as 0, so a missing id and a NULL one look the same.
    return rows.empty() || rows[0][0].isNull() ? 0 : rows[0][0].asInt();
}

// Asks SQLite's last_insert_rowid() for the row the preceding insert made; insert calls it
// straight after its statement, so no other insert comes between.
long long lastInsertId(Step& step) { return firstInt("SELECT last_insert_rowid()", {}, step); }

// Runs an insert and gives back the new row id, or 0 when this step or an earlier one failed; in
// that case every later statement is skipped and the transaction is rolled back.
long long insert(const std::string& sql, const std::vector<DbValue>& binds, Step& step) {
    return run(sql, binds, step) ? lastInsertId(step) : 0;
}

}  // namespace

// Answers kDone unless a test forces a result for this name; the forced code is then returned with
// a failure text set.
int TWMACMediaConfig::Initialize(const std::string&) {
    if (int forced; managers::forcedResult("TWMACMediaConfig::Initialize", forced)) {
        setLastError("The media configuration service did not answer.");
        return forced;
    }
    return kDone;
}

// The unnamed parameters are taken and ignored. On success libraryId is replaced by the created or
// extended library's id; on any failure it keeps the caller's value.
int TWMACMediaConfig::AutoConfigLibrary(const std::string& mediaAgentName, std::string&, int&,
                                        const std::string&, std::string& libraryName, int& libraryId,
                                        const std::string& mountPath, const std::string& userName,
                                        const std::string& password, bool, int storageType, int&,
                                        const std::string&, const std::string&, int, int) {
    if (int forced; managers::forcedResult("TWMACMediaConfig::AutoConfigLibrary", forced)) {
        setLastError("The media configuration service refused the library.");
        return forced;
    }
    // Checked before anything is written, since the mount path is used as the drive's access path,
    // the mount path row's name and the device's name.
    if (mountPath.empty()) {
        setLastError("No mount path was given.");
        return kFailed;
    }
    // The share's password is kept enciphered with the mount path, which reads it to reach the share; a
    // password that cannot be enciphered refuses the mount path rather than leaving it without one.
    std::string enciphered;
    if (!password.empty()) {
        // The cipher writes into this buffer and answers 0 on failure. The text is copied up to
        // its first null byte, and then the working buffer is wiped.
        std::string out(2049, '\0');
        if (TWPassword().encrypt(password.c_str(), out.data(), out.size()) == 0) {
            setLastError("The password of mount path [" + mountPath +
                         "] cannot be enciphered: the password key is not set or not valid.");
            return kFailed;
        }
        enciphered = out.c_str();
        explicit_bzero(out.data(), out.size());
    }
    Step step;
    const long long mediaAgent =
        firstInt("SELECT id FROM APP_Client WHERE name = ?", {DbValue::text(mediaAgentName)}, step);
    // Only an absent client is refused here. A failed lookup leaves its error in the Step, so
    // every later statement is skipped and the check after them reports it once the transaction is
    // rolled back.
    if (step.ok() && mediaAgent == 0) {
        setLastError("ZorozUdede [" + mediaAgentName + "] is not known.");
        return kFailed;
    }

    // The library comes with all its rows or with none of them.
    DBtran tran;
    // The transaction starts only after the inputs are checked, so an early refusal leaves nothing
    // open.
    if (int rc = tran.startTran()) {
        setLastError(std::string("Starting a transaction failed: ") + tran.getErrorStr(rc));
        return kFailed;
    }
    // A libraryId below 1 asks for a new library; from here on, id holds the library that every
    // later row names.
    long long id = libraryId;
    long long masterPool = 0;
    if (id < 1) {
        // LibraryName keeps at most 128 characters while AliasName takes the full name, e.g. a
        // 140-character name is cut to its first 128 in LibraryName.
        id = insert(
            "INSERT INTO MMLibrary (LibraryName, AliasName, LibrarySoftState, LibraryEnabled, LibraryBroken, "
            "LibraryTypeId, DriveCount, ExtendedAttributes) VALUES (?, ?, 0, 1, 0, ?, 0, 0)",
            {DbValue::text(libraryName.substr(0, 128)), DbValue::text(libraryName),
             DbValue::integer(kDiskLibraryType)},
            step);
        // The new library gets its master pool and a default spare group; masterPool is needed
        // below by the drive pool and mount path rows.
        masterPool = insert("INSERT INTO MMMasterPool (LibraryId) VALUES (?)", {DbValue::integer(id)}, step);
        run("INSERT INTO MMSpareGroup (SpareGroupName, LibraryId, SpareGroupType) VALUES (?, ?, 0)",
            {DbValue::text("Default spare group"), DbValue::integer(id)}, step);
    } else {
        // An existing library is found through its master pool; when it has several, the lowest id
        // is used.
        masterPool =
            firstInt("SELECT MasterPoolId FROM MMMasterPool WHERE LibraryId = ? ORDER BY MasterPoolId",
                     {DbValue::integer(id)}, step);
        // A library with no master pool counts as unknown and fails the whole call, so nothing is
        // added to it.
        if (step.ok() && masterPool == 0) step.error = "Library [" + std::to_string(id) + "] is not known.";
    }

    // The media agent's drive pool in the library, with the disk drive it writes through, unless it has one
    // there.
    if (firstInt("SELECT DrivePoolId FROM MMDrivePool WHERE MasterPoolId = ? AND ClientId = ?",
                 {DbValue::integer(masterPool), DbValue::integer(mediaAgent)}, step) == 0) {
        // The pool's name joins the library and the agent, e.g. library Disk1 on agent MA2 gives
        // "Disk1 (MA2)". A drive is added only with a new pool, so an agent whose pool already
        // exists gets no second drive, even for a new mount path.
        const long long drivePool = insert(
            "INSERT INTO MMDrivePool (DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, DrivePoolType, "
            "ClientId, MasterPoolId) VALUES (?, 0, 1, ?, ?, ?)",
            {DbValue::text(libraryName + " (" + mediaAgentName + ")"), DbValue::integer(kDiskDrivePoolType),
             DbValue::integer(mediaAgent), DbValue::integer(masterPool)},
            step);
        run("INSERT INTO MMDrive (DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES (?, ?, ?, "
            "?)",
            {DbValue::integer(drivePool), DbValue::text(mountPath), DbValue::integer(kDiskMedia),
             DbValue::integer(kDiskMedia)},
            step);
    }

    // The mount path with the storage device behind it, which the media agent controls.
    long long mountPathId =
        firstInt("SELECT MountPathId FROM MMMountPath WHERE LibraryId = ? AND MountPathName = ?",
                 {DbValue::integer(id), DbValue::text(mountPath)}, step);
    long long device = 0;
    // A mount path already in the library is reused, so repeating the call with the same path adds
    // no duplicate mount path, device or mapping.
    if (mountPathId == 0) {
        // Mount path ids are not serial: the next one follows the highest.
        mountPathId = firstInt("SELECT COALESCE(MAX(MountPathId), 0) + 1 FROM MMMountPath", {}, step);
        // The id read above is one past the highest, e.g. 8 when ids 3 and 7 exist, or 1 on an
        // empty table. A share without a password stores NULL.
        run("INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, UserName, UserPassword, "
            "IsEnabled, MaxConcurrentWriters, IsOffline, MountPathTypeId, MasterPoolId, LibraryId) "
            "VALUES (?, ?, 1, ?, ?, 1, 100, 0, ?, ?, ?)",
            {DbValue::integer(mountPathId), DbValue::text(mountPath), DbValue::text(userName),
             enciphered.empty() ? DbValue::null() : DbValue::text(enciphered),
             DbValue::integer(storageType == kCloudStorageType ? kCloudMountPathType : kDiskMountPathType),
             DbValue::integer(masterPool), DbValue::integer(id)},
            step);
        // Each new mount path gets its own device, mapped to it by the next statement; the
        // controller row below then ties that device to the media agent.
        device = insert("INSERT INTO MMDevice (DeviceName, LibraryId) VALUES (?, ?)",
                        {DbValue::text(mountPath), DbValue::integer(id)}, step);
        run("INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (?, ?)",
            {DbValue::integer(mountPathId), DbValue::integer(device)}, step);
    } else {
        // A mount path configured again with credentials takes them.
        if (!enciphered.empty())
            run("UPDATE MMMountPath SET UserName = ?, UserPassword = ? WHERE MountPathId = ?",
                {DbValue::text(userName), DbValue::text(enciphered), DbValue::integer(mountPathId)}, step);
        // For a reused mount path the device is found through its mapping row.
        device = firstInt("SELECT DeviceId FROM MMMountPathToStorageDevice WHERE MountPathId = ?",
                          {DbValue::integer(mountPathId)}, step);
    }
    // Each media agent that reaches the device needs its own controller row; the count keeps a
    // repeated call for the same agent from adding another.
    if (firstInt("SELECT COUNT(*) FROM MMDeviceController WHERE DeviceId = ? AND ClientId = ?",
                 {DbValue::integer(device), DbValue::integer(mediaAgent)}, step) == 0)
        run("INSERT INTO MMDeviceController (ClientId, DeviceId, DeviceControllerActive, "
            "DeviceControllerEnabled, "
            "Folder, DeviceAccessible) VALUES (?, ?, 1, 1, ?, 1)",
            {DbValue::integer(mediaAgent), DbValue::integer(device), DbValue::text(mountPath)}, step);

    // One check after all statements: the Step holds the first failure, every statement after it
    // was skipped, and the rollback undoes the ones before it.
    if (!step.ok()) {
        tran.rollbackTran();
        setLastError("Configuring the library failed: " + step.error);
        return kFailed;
    }
    // A failed commit is reported like a failed statement, and libraryId is left unchanged.
    if (int rc = tran.commitTran()) {
        setLastError(std::string("Configuring the library failed: ") + tran.getErrorStr(rc));
        return kFailed;
    }
    // The caller gets the id only after the commit, so a failed call never hands out an id that
    // was rolled back.
    libraryId = static_cast<int>(id);
    return kDone;
}

// Deletes all of a library's rows in one transaction. A library id that is not there deletes
// nothing and still answers kDone.
int TWMACMediaConfig::DeconfigureLibrary(int libraryId) {
    if (int forced; managers::forcedResult("TWMACMediaConfig::DeconfigureLibrary", forced)) {
        setLastError("The media configuration service refused to remove the library.");
        return forced;
    }
    const std::vector<DbValue> library = {DbValue::integer(libraryId)};
    Step step;
    DBtran tran;
    if (int rc = tran.startTran()) {
        setLastError(std::string("Starting a transaction failed: ") + tran.getErrorStr(rc));
        return kFailed;
    }
    // Controllers, mappings and drives are found through the library's devices, mount paths and
    // pools, so those rows must still exist when their dependants are deleted; deleting MMDevice
    // first would leave its controllers unmatched.
    run("DELETE FROM MMDeviceController WHERE DeviceId IN (SELECT DeviceId FROM MMDevice WHERE LibraryId = "
        "?)",
        library, step);
    run("DELETE FROM MMMountPathToStorageDevice WHERE MountPathId IN (SELECT MountPathId FROM MMMountPath "
        "WHERE LibraryId = ?)",
        library, step);
    run("DELETE FROM MMDevice WHERE LibraryId = ?", library, step);
    run("DELETE FROM MMMountPath WHERE LibraryId = ?", library, step);
    run("DELETE FROM MMDrive WHERE DrivePoolId IN (SELECT p.DrivePoolId FROM MMDrivePool p JOIN MMMasterPool "
        "m ON "
        "m.MasterPoolId = p.MasterPoolId WHERE m.LibraryId = ?)",
        library, step);
    run("DELETE FROM MMDrivePool WHERE MasterPoolId IN (SELECT MasterPoolId FROM MMMasterPool WHERE "
        "LibraryId = ?)",
        library, step);
    run("DELETE FROM MMSpareGroup WHERE LibraryId = ?", library, step);
    run("DELETE FROM MMMasterPool WHERE LibraryId = ?", library, step);
    run("DELETE FROM MMLibrary WHERE LibraryId = ?", library, step);
    // Nobody keeps a right on a library that is gone.
    run("DELETE FROM secEntityRight WHERE entityType = 9 AND entityId = ?", library, step);
    // Any failure, including the rights delete, rolls back every delete, so the library is removed
    // whole or not at all.
    if (!step.ok()) {
        tran.rollbackTran();
        setLastError("Removing the library failed: " + step.error);
        return kFailed;
    }
    if (int rc = tran.commitTran()) {
        setLastError(std::string("Removing the library failed: ") + tran.getErrorStr(rc));
        return kFailed;
    }
    return kDone;
}
