/*
 * Serves the scale-out storage pool requests: creating a pool, adding or refreshing its nodes, and
 * queueing disk operations on a node's drives. createPool checks the name and nodes, then under
 * one DBtran creates the storage policy, its disk library (buildLibrary), a primary copy, an aging
 * rule, the nodes' drive pools and data paths (addNodes) and the MMSDSStoragePool row that later
 * requests find through poolOf. refuse turns each failure into the response's error code and
 * message and returns that code. Both entry points first check for a forced test answer before
 * touching the database.
 */
#include "managers/TWMMmountPath.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/security/EvSecurityNew.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ForcedResults.h"
#include "messages/App/GenericResp.h"
#include "messages/App/ScaleoutConfigRequest.h"
#include "messages/App/ScaleoutStorageDiskOperationReq.h"

using archdb::DbValue;

namespace {

// Error code of the refusals this file writes itself.
constexpr int kRefused = 1;
constexpr int kDiskLibrary = 3;
// Drive pool type given to each node's drive pool in addNodes.
constexpr int kDiskDrivePool = 10001;
// Passed as the storage policy's flags when createPool creates the policy.
constexpr long long kScaleoutPolicyFlag = 0x2000000;
constexpr int kDefaultPathFlags = 0x7;    // default, active, enabled
constexpr int kAlternatePathFlags = 0x6;  // active, enabled
// One past the longest accepted pool name: a name of 512 bytes passes, one of 513 is refused.
constexpr std::size_t kAliasNameSize = 513;

// Writes code and message into the response and hands the code back, so a caller can return
// refuse(...) in one step.
int refuse(App::GenericResp& response, int code, const std::string& message) {
    response.errorCode.set(code);
    response.errorMessage.set(message);
    return code;
}

// True when a test forced this operation's answer, which is left in code; only a non-zero forced
// code is written to the response as a refusal, so a forced 0 leaves the response untouched.
bool forcedAnswer(const char* operation, App::GenericResp& response, int& code) {
    if (!managers::forcedResult(operation, code)) return false;
    if (code != 0) refuse(response, code, "forced");
    return true;
}

// Runs one statement; the new row's id when it inserted one.
int run(const std::string& sql, const std::vector<DbValue>& binds, std::string& error,
        long long* newId = nullptr) {
    if (int rc = hostdb::execute(sql, binds, error)) return rc;
    // Without newId nothing more is read; with it the id comes from last_insert_rowid(), and 0 is
    // stored when that query returns no row.
    if (!newId) return 0;
    std::vector<archdb::DbRow> rows;
    if (int rc = hostdb::query("SELECT last_insert_rowid()", {}, rows, error)) return rc;
    *newId = rows.empty() ? 0 : rows[0][0].asInt();
    return 0;
}

// The distinct nodes of the storage entries, in their order.
std::vector<int> nodesOf(const App::ScaleoutConfigRequest& request) {
    std::vector<int> nodes;
    for (const App::Storage& entry : request.storage.get()) {
        const int id = static_cast<int>(entry.zorozUdede.get().clientId.get());
        // Keeps only the first occurrence of each clientId: entries for nodes 4, 2, 4 give {4, 2}.
        if (std::find(nodes.begin(), nodes.end(), id) == nodes.end()) nodes.push_back(id);
    }
    return nodes;
}

// What the code needs of a pool: its disk library, the storage policy (GDSPId) it belongs to, and
// its name, used in drive pool names and messages.
struct Pool {
    long long libraryId = 0;
    long long policyId = 0;
    std::string name;
};

// The pool of the storage policy: 0 with it, 100 when the policy has none, else the database's code.
int poolOf(long long policyId, Pool& pool, std::string& error) {
    std::vector<archdb::DbRow> rows;
    if (int rc = hostdb::query("SELECT LibraryId, StoragePoolName FROM MMSDSStoragePool WHERE GDSPId = ?",
                               {DbValue::integer(policyId)}, rows, error))
        return rc;
    // 100 stands for not found; callers test for it to answer that the policy is no scale-out
    // pool.
    if (rows.empty()) return 100;
    pool.libraryId = rows[0][0].asInt();
    pool.name = rows[0][1].asText();
    pool.policyId = policyId;
    return 0;
}

// Makes each node a node of the pool's library: its drive pool, its access to the library's device, a data
// path of the pool's primary copy (the first path the default), and its disks taken into the pool.
int addNodes(const Pool& pool, const std::vector<int>& nodes, long long copyId, std::string& error) {
    std::vector<archdb::DbRow> rows;
    // One row gives the pool's master pool, a device of its library, the lowest-numbered spare
    // group (null when the library has none) and how many data paths the copy already has.
    if (int rc = hostdb::query(
            "SELECT P.MasterPoolId, D.DeviceId, (SELECT SpareGroupId FROM MMSpareGroup WHERE LibraryId = ?1 "
            "ORDER BY SpareGroupId LIMIT 1), (SELECT COUNT(*) FROM MMDataPath WHERE CopyId = ?2) FROM "
            "MMMasterPool P JOIN MMDevice D ON D.LibraryId = P.LibraryId WHERE P.LibraryId = ?1 LIMIT 1",
            {DbValue::integer(pool.libraryId), DbValue::integer(copyId)}, rows, error))
        return rc;
    // Without a master pool joined to a device of the library there is no row, and no node can be
    // added.
    if (rows.empty()) {
        error = "Storage pool [" + pool.name + "] has no device";
        return kRefused;
    }
    const long long masterPoolId = rows[0][0].asInt();
    const long long deviceId = rows[0][1].asInt();
    // A library without a spare group gives data paths a SpareGroupId of 0.
    const long long spareGroupId = rows[0][2].isNull() ? 0 : rows[0][2].asInt();
    // Running count of the copy's data paths; it sets each new path's flags and priority.
    long long paths = rows[0][3].asInt();
    for (int node : nodes) {
        std::vector<archdb::DbRow> known;
        if (int rc = hostdb::query("SELECT 1 FROM MMDeviceController WHERE DeviceId = ? AND ClientId = ?",
                                   {DbValue::integer(deviceId), DbValue::integer(node)}, known, error))
            return rc;
        // A node that already controls the device gets no new drive pool, controller or data path,
        // so repeating a request does not duplicate them; its disks are still marked below.
        if (known.empty()) {
            long long drivePoolId = 0;
            // The drive pool is named after the pool and the client, e.g. pool Fast and client n1
            // give "Fast (n1)"; its id is kept for the data path.
            if (int rc =
                    run("INSERT INTO MMDrivePool (DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, "
                        "DrivePoolType, ClientId, MasterPoolId) SELECT ?1 || ' (' || name || ')', 0, 1, ?2, "
                        "id, ?3 FROM APP_Client WHERE id = ?4",
                        {DbValue::text(pool.name), DbValue::integer(kDiskDrivePool),
                         DbValue::integer(masterPoolId), DbValue::integer(node)},
                        error, &drivePoolId))
                return rc;
            // The controller's folder is the same /scaleout/<policyId> path that buildLibrary
            // gives the device and mount path.
            if (int rc = run("INSERT INTO MMDeviceController (ClientId, DeviceId, DeviceControllerActive, "
                             "DeviceControllerEnabled, Folder, DeviceAccessible) VALUES (?, ?, 1, 1, ?, 1)",
                             {DbValue::integer(node), DbValue::integer(deviceId),
                              DbValue::text("/scaleout/" + std::to_string(pool.policyId))},
                             error))
                return rc;
            // copyId 0 adds the node without a data path, as the refresh operation asks.
            if (copyId > 0) {
                // Only the copy's first path gets the default flags: with no existing paths and
                // nodes 5 then 7, node 5 gets flags 0x7 and priority 1, node 7 flags 0x6 and
                // priority 2.
                if (int rc =
                        run("INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, "
                            "ReadinessFlag, Priority) VALUES (?, ?, ?, ?, ?, 1, ?)",
                            {DbValue::integer(copyId), DbValue::integer(drivePoolId), DbValue::integer(node),
                             DbValue::integer(paths == 0 ? kDefaultPathFlags : kAlternatePathFlags),
                             DbValue::integer(spareGroupId), DbValue::integer(paths + 1)},
                            error))
                    return rc;
                ++paths;
            }
        }
        // Runs for every node, known or new, so a refresh also marks the node's disks as
        // configured.
        if (int rc = run("UPDATE MMZorozUdedeDisk SET IsConfigured = 1 WHERE ClientId = ?",
                         {DbValue::integer(node)}, error))
            return rc;
    }
    return 0;
}

// The pool's disk library: its master pool, default spare group, the device its nodes share and a mount path
// on it.
int buildLibrary(Pool& pool, std::string& error) {
    // Device, mount path and controllers all use this folder, derived from the policy id: policy
    // 42 gives /scaleout/42.
    const std::string folder = "/scaleout/" + std::to_string(pool.policyId);
    long long masterPoolId = 0;
    long long deviceId = 0;
    // The library's id is written into pool, which addNodes and the pool row need afterwards; the
    // library is named ScaleOut<policyId> with the pool name as alias.
    if (int rc = run(
            "INSERT INTO MMLibrary (LibraryName, AliasName, LibrarySoftState, LibraryEnabled, LibraryBroken, "
            "LibraryTypeId, ExtendedAttributes) VALUES (?, ?, 0, 1, 0, ?, 0)",
            {DbValue::text("ScaleOut" + std::to_string(pool.policyId)), DbValue::text(pool.name),
             DbValue::integer(kDiskLibrary)},
            error, &pool.libraryId))
        return rc;
    // The master pool id is needed by the mount path row.
    if (int rc = run("INSERT INTO MMMasterPool (LibraryId) VALUES (?)", {DbValue::integer(pool.libraryId)},
                     error, &masterPoolId))
        return rc;
    if (int rc =
            run("INSERT INTO MMSpareGroup (SpareGroupName, LibraryId, SpareGroupType) VALUES ('Default spare "
                "group', ?, 0)",
                {DbValue::integer(pool.libraryId)}, error))
        return rc;
    // The device id is kept for the link to the mount path made last.
    if (int rc = run("INSERT INTO MMDevice (DeviceName, LibraryId) VALUES (?, ?)",
                     {DbValue::text(folder), DbValue::integer(pool.libraryId)}, error, &deviceId))
        return rc;
    // Mount path ids are not assigned by the table.
    if (int rc = run(
            "INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, "
            "MaxConcurrentWriters, IsOffline, MountPathTypeId, MasterPoolId, LibraryId) SELECT "
            "COALESCE(MAX(MountPathId), 0) + 1, ?, 1, 1, 100, 0, 1, ?, ? FROM MMMountPath",
            {DbValue::text(folder), DbValue::integer(masterPoolId), DbValue::integer(pool.libraryId)}, error))
        return rc;
    // Links the device to the highest mount path id, the one the previous statement computed as
    // MAX + 1: with paths 1 to 4 present, the new path is 5 and 5 is linked.
    return run(
        "INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) SELECT MAX(MountPathId), ? FROM "
        "MMMountPath",
        {DbValue::integer(deviceId)}, error);
}

// Checks the request before any write: a name within the size limit, at least one node, and each
// node an existing client. The steps then run in an order where each needs an earlier result: the
// policy id names the library and folder, the copy id serves the primary setting, aging rule and
// data paths, and the library id goes into the pool row.
int createPool(App::ScaleoutConfigRequest& request, App::GenericResp& response) {
    const std::string name = request.storagePolicy.get().storagePolicyName.get();
    const std::vector<int> nodes = nodesOf(request);
    if (name.empty() || name.size() >= kAliasNameSize)
        return refuse(response, kRefused, "The scale-out storage pool needs a name of at most 512 bytes.");
    if (nodes.empty()) return refuse(response, kRefused, "The scale-out storage pool needs ZorozUdedes.");
    std::string error;
    // A failed lookup is refused with its database text, as is a node that is no client.
    for (int node : nodes) {
        std::vector<archdb::DbRow> rows;
        if (hostdb::query("SELECT 1 FROM APP_Client WHERE id = ?", {DbValue::integer(node)}, rows, error) !=
            0)
            return refuse(response, kRefused, error);
        if (rows.empty())
            return refuse(response, kRefused, "ZorozUdede [" + std::to_string(node) + "] does not exist.");
    }

    // The pool comes whole or not at all.
    DBtran tran;
    // Nothing has been written when the transaction cannot start.
    if (int rc = tran.startTran()) return refuse(response, kRefused, tran.getErrorStr(rc));
    ArchiveManagerKH manager(nullptr);
    CreateArchGroupArgs_t policyArgs;
    policyArgs.name = name;
    policyArgs.description = request.description.get();
    policyArgs.streamCount = 50;
    // The policy gets 50 streams and the scale-out flag; createArchGroup fills in its id or its
    // error text.
    policyArgs.flags = kScaleoutPolicyFlag;
    policyArgs.transaction = &tran;
    CreateArchGroupRet_t policy;
    // Archive manager failures keep the manager's own code, unlike the kRefused of this file's own
    // checks.
    if (int rc = manager.createArchGroup(&policyArgs, &policy)) return refuse(response, rc, policy.errorText);

    // libraryId stays 0 until buildLibrary sets it.
    Pool pool{0, policy.archGroupId, name};
    if (int rc = buildLibrary(pool, error)) return refuse(response, rc, error);

    CreateArchGroupCopyArgs_t copyArgs;
    copyArgs.archGroupId = policy.archGroupId;
    copyArgs.name = "Primary";
    copyArgs.transaction = &tran;
    CreateArchGroupCopyRet_t copy;
    // The copy named Primary is then made the policy's primary copy.
    if (int rc = manager.createArchGroupCopy(&copyArgs, &copy, std::string(), false))
        return refuse(response, rc, copy.errorText);
    SetPrimaryCopyArgs_t primary;
    primary.archGroupId = static_cast<unsigned long long>(policy.archGroupId);
    primary.copyId = static_cast<unsigned long long>(copy.copyId);
    primary.transaction = &tran;
    SetPrimaryCopyRet_t primaryRet;
    if (int rc = manager.setPrimaryCopy(&primary, &primaryRet))
        return refuse(response, rc, primaryRet.errorText);

    const App::ScaleoutConfiguration& config = request.configuration.get();
    // The chained steps stop at the first failure, and every one reports kRefused with the text
    // its step left in error; the aging rule gets fixed values, 15 retention days and 2 full
    // cycles among them.
    if (run("INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, "
            "yearStart, "
            "archiverRetDays, retentionJobs) VALUES (?, 15, 2, 0, 0, 1, 0, -1, -1)",
            {DbValue::integer(copy.copyId)}, error) ||
        addNodes(pool, nodes, copy.copyId, error) ||
        run("INSERT INTO MMSDSStoragePool (StoragePoolName, LibraryId, GDSPId, DisperseFactor, "
            "RedundancyFactor, "
            "NodesPerBlock, StoragePoolEnabled, StoragePoolStatus, Flags) VALUES (?, ?, ?, ?, ?, ?, 1, 0, 0)",
            {DbValue::text(name), DbValue::integer(pool.libraryId), DbValue::integer(policy.archGroupId),
             DbValue::integer(config.disperseFactor.get()), DbValue::integer(config.redundancyFactor.get()),
             DbValue::integer(config.nodesPerBlock.get())},
            error))
        return refuse(response, kRefused, error);

    // Creator permissions on policy and copy are granted only for a positive user id; otherwise
    // none are set.
    if (const long long user = request.userId.get(); user > 0) {
        EvSecurityNew security(&tran, 0);
        if (security.setStoragePolicyCreatorPermissions(static_cast<unsigned int>(user),
                                                        static_cast<int>(policy.archGroupId), false, &tran) ||
            security.setStoragePolicyCopyCreatorPermissions(static_cast<unsigned int>(user),
                                                            static_cast<int>(copy.copyId), false, &tran))
            return refuse(response, kRefused, security.getUTF8ErrorMessage());
    }
    // Only a successful commit answers 0.
    if (int rc = tran.commitTran()) return refuse(response, kRefused, tran.getErrorStr(rc));
    response.errorCode.set(0);
    return 0;
}

}  // namespace

// Operation 1 creates a pool; every other operation needs the request's policy id to name a
// scale-out pool, checked through poolOf.
int TWMMmountPath::createScaleOutStoragePoolRequest(App::ScaleoutConfigRequest& request,
                                                    App::GenericResp& response) {
    if (int code; forcedAnswer("TWMMmountPath::createScaleOutStoragePoolRequest", response, code))
        return code;
    const long long operation = request.operation.get();
    if (operation == 1) return createPool(request, response);

    const long long policyId = request.storagePolicy.get().storagePolicyId.get();
    Pool pool;
    std::string error;
    const int rc = poolOf(policyId, pool, error);
    // The not-found code from poolOf becomes a refusal naming the policy.
    if (rc == 100)
        return refuse(response, kRefused,
                      "Storage policy [" + std::to_string(policyId) + "] is no scale-out pool.");
    if (rc != 0) return refuse(response, kRefused, error);
    // Operation 2 adds the nodes with data paths on the policy's default copy; operation 3 passes
    // copy 0, so only drive pools, controllers and disk marks are made. A policy without an
    // archGroup row also gets copy 0.
    if (operation == 2 || operation == 3) {
        DBtran tran;
        if (int started = tran.startTran()) return refuse(response, kRefused, tran.getErrorStr(started));
        std::vector<archdb::DbRow> rows;
        if (hostdb::query("SELECT defaultCopy FROM archGroup WHERE id = ?", {DbValue::integer(policyId)},
                          rows, error) ||
            addNodes(pool, nodesOf(request), operation == 2 && !rows.empty() ? rows[0][0].asInt() : 0, error))
            return refuse(response, kRefused, error);
        if (int committed = tran.commitTran()) return refuse(response, kRefused, tran.getErrorStr(committed));
    }
    // Any other operation does nothing beyond the pool check.
    response.errorCode.set(0);
    return 0;
}

// Checks that the drive belongs to a drive pool of the node and that the policy is a scale-out
// pool, then records the request as a row of MMScaleOutDiskOperation.
int TWMMmountPath::submitScaleOutStorageDiskOperationReq(App::ScaleoutStorageDiskOperationReq& request,
                                                         App::GenericResp& response) {
    if (int code; forcedAnswer("TWMMmountPath::submitScaleOutStorageDiskOperationReq", response, code))
        return code;
    const long long driveId = request.driveId.get();
    const long long node = request.zorozUdede.get().clientId.get();
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT 1 FROM MMDrive D JOIN MMDrivePool P ON P.DrivePoolId = D.DrivePoolId WHERE "
                      "D.DriveId = ? AND P.ClientId = ?",
                      {DbValue::integer(driveId), DbValue::integer(node)}, rows, error))
        return refuse(response, kRefused, error);
    // The pool's node answers for its own drives: an unknown drive is its refusal, not a failure to submit.
    if (rows.empty()) {
        response.errorCode.set(kRefused);
        response.errorMessage.set("Drive [" + std::to_string(driveId) + "] is not a drive of ZorozUdede [" +
                                  std::to_string(node) + "].");
        return 0;
    }
    Pool pool;
    const long long policyId = request.storagePool.get().storagePolicyId.get();
    // A policy that is no scale-out pool is answered like an unknown drive: refused in the
    // response, yet 0 returned; only database errors return kRefused.
    if (int rc = poolOf(policyId, pool, error); rc != 0) {
        if (rc != 100) return refuse(response, kRefused, error);
        response.errorCode.set(kRefused);
        response.errorMessage.set("Storage policy [" + std::to_string(policyId) + "] is no scale-out pool.");
        return 0;
    }
    // The row carries the drive, node, policy and operation code; nothing here carries the
    // operation out.
    if (run("INSERT INTO MMScaleOutDiskOperation (DriveId, ClientId, StoragePolicyId, Operation) VALUES (?, "
            "?, ?, ?)",
            {DbValue::integer(driveId), DbValue::integer(node),
             DbValue::integer(request.storagePool.get().storagePolicyId.get()),
             DbValue::integer(request.diskOperation.get())},
            error))
        return refuse(response, kRefused, error);
    response.errorCode.set(0);
    return 0;
}
