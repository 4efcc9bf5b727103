// Sharing storage: a disk library's mount paths with every media agent of the library, or a storage
// pool's media agents with the clients of a client group.
#include <set>
#include <vector>

#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMMountPath.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/APP_ClientGroup.h"
#include "managers/tables/APP_ClientGroupAssoc.h"
#include "managers/tables/MMMountPathToStorageDevice.h"
#include "managers/tables/archStoragePoolClientGroup.h"

// Works in two modes: a nonzero policy or client group id shares a storage pool with a client
// group, otherwise the library's mount paths are shared. Returns 1 on success and 0 on a refusal,
// with errorNumber and errorText set; the unnamed parameters are ignored.
int ArchiveManagerKH::ShareZorozUdedesInStoragePool(
    int archGroupId, int clientGroupId, int, const std::string&, long long, int, bool, int& errorNumber,
    std::string& errorText, std::string& nameText,
    std::map<int, std::list<std::pair<int, std::string>>>& changes, DBtran* tran, const std::string&,
    int libraryId) {
    // Outputs are reset so neither a stale error number nor earlier changes reach the caller.
    errorNumber = 0;
    changes.clear();
    // A refusal records the code and text in the caller's outputs, reports them through fail, and
    // returns 0, this method's failure value.
    auto refuse = [&](int code, std::string text) {
        errorNumber = code;
        errorText = text;
        fail(code, std::move(text));
        return 0;
    };
    // A forced 1 counts as success, so only other forced values are copied into errorNumber.
    if (int forced; managers::forcedManagerResult("ShareZorozUdedesInStoragePool", forced)) {
        if (forced != 1) errorNumber = forced;
        return forced;
    }
    // Either id being nonzero selects this branch and libraryId is then ignored; a failure passes
    // on the code with the text left in m_errorText.
    if (archGroupId != 0 || clientGroupId != 0) {
        int rc = shareWithClientGroup(archGroupId, clientGroupId, nameText, changes, tran);
        if (rc) return refuse(rc, m_errorText);
        return 1;
    }
    MMLibrary library(tran);
    library.setIsolationType(4);
    library.setWhere("LibraryId = %d", libraryId);
    int rc = getOneRow(&library, false, -1, 0);
    // The row reader's 100 means no row, so a missing library is an argument error while other
    // codes are database errors.
    if (rc == 100)
        return refuse(amresult::kInvalidArgument,
                      "Library [" + std::to_string(libraryId) + "] does not exist");
    if (rc)
        return refuse(amresult::kDbError,
                      std::string("Reading the library failed: ") + library.getErrorStr(rc));
    nameText = library.getDataPtr()->AliasName;

    MMMountPath mountPaths(tran);
    mountPaths.setWhere("LibraryId = %d", libraryId);
    mountPaths.setOrderBy("MountPathId");
    std::vector<MMMountPath_t> pathRows;
    if ((rc = managers::readRows(mountPaths, pathRows)))
        return refuse(amresult::kDbError,
                      std::string("Reading the mount paths failed: ") + mountPaths.getErrorStr(rc));
    // Each mount path is written through its devices; the media agents of the library are those that
    // control any of them.
    std::vector<std::pair<const MMMountPath_t*, int>> devices;
    // A set keeps each media agent once even when it controls several devices, and orders them by
    // client id.
    std::set<int> mediaAgents;
    for (const MMMountPath_t& path : pathRows) {
        MMMountPathToStorageDevice links(tran);
        links.setWhere("MountPathId = %d", path.MountPathId);
        std::vector<MMMountPathToStorageDevice_t> linkRows;
        if ((rc = managers::readRows(links, linkRows)))
            return refuse(amresult::kDbError,
                          std::string("Reading the mount path devices failed: ") + links.getErrorStr(rc));
        for (const MMMountPathToStorageDevice_t& link : linkRows) {
            // The pointer refers into pathRows, which is not changed after this loop, so it still
            // points at the right mount path in the sharing loop.
            devices.emplace_back(&path, link.DeviceId);
            MMDeviceController controllers(tran);
            controllers.setWhere("DeviceId = %d", link.DeviceId);
            std::vector<MMDeviceController_t> controllerRows;
            if ((rc = managers::readRows(controllers, controllerRows)))
                return refuse(amresult::kDbError, std::string("Reading the device controllers failed: ") +
                                                      controllers.getErrorStr(rc));
            for (const MMDeviceController_t& controller : controllerRows)
                mediaAgents.insert(controller.ClientId);
        }
    }

    // The controller inserts run between this startTran and the commitTran below; a refusal inside
    // the loop returns before the commit.
    DBtran local;
    if ((rc = local.startTran()))
        return refuse(amresult::kDbError,
                      std::string("Starting a transaction failed: ") + local.getErrorStr(rc));
    // Every device is paired with every media agent: two mount paths with one device each and
    // agents {5, 7} give four pairs, and pairs already linked are skipped.
    for (const auto& [path, deviceId] : devices) {
        for (int mediaAgent : mediaAgents) {
            MMDeviceController existing(tran);
            existing.setIsolationType(4);
            existing.setWhere("DeviceId = %d AND ClientId = %d", deviceId, mediaAgent);
            rc = getOneRow(&existing, false, -1, 0);
            // An existing link inserts nothing and adds nothing to changes, so changes lists only
            // new links.
            if (rc == 0) continue;
            if (rc != 100)
                return refuse(amresult::kDbError,
                              std::string("Reading a device controller failed: ") + existing.getErrorStr(rc));
            MMDeviceController insert(tran);
            MMDeviceController_t& row = *insert.getDataPtr();
            row.ClientId = mediaAgent;
            row.DeviceId = deviceId;
            row.DeviceControllerEnabled = 1;
            if ((rc = insert.rowInsert(false)))
                return refuse(amresult::kDbError,
                              std::string("Sharing a mount path failed: ") + insert.getErrorStr(rc));
            // Changes are keyed by mount path id, each entry holding the media agent and the
            // path's name, e.g. path 12 gains (7, its name).
            changes[path->MountPathId].emplace_back(mediaAgent, path->MountPathName);
        }
    }
    if ((rc = local.commitTran()))
        return refuse(amresult::kDbError,
                      std::string("Committing the sharing failed: ") + local.getErrorStr(rc));
    // Success is 1 even when every pair was already linked and changes stays empty.
    return 1;
}

// Reads the pool through policyRow and then the group and its members, adds the pool and group
// link if it is missing, and lists each member under the group id. Returns kOk or the code from
// fail or dbFail.
int ArchiveManagerKH::shareWithClientGroup(int storagePoolId, int clientGroupId, std::string& nameText,
                                           std::map<int, std::list<std::pair<int, std::string>>>& changes,
                                           DBtran* tran) {
    ArchGroup_t pool;
    if (int rc = policyRow(storagePoolId, pool, tran)) return rc;
    std::string error;
    APP_ClientGroup groups(tran);
    groups.setWhere("id = %d", clientGroupId);
    APP_ClientGroup_t group;
    int rc = managers::readFirst(groups, group, error);
    // readFirst's 100 means the group row is missing.
    if (rc == 100)
        return fail(amresult::kInvalidArgument,
                    "Client group [" + std::to_string(clientGroupId) + "] does not exist");
    if (rc) return dbFail("Reading the client group failed", rc, error.c_str());
    APP_ClientGroupAssoc members(tran);
    members.setWhere("clientGroupId = %d", clientGroupId);
    members.setOrderBy("clientId");
    std::vector<APP_ClientGroupAssoc_t> memberRows;
    if ((rc = managers::readRows(members, memberRows)))
        return dbFail("Reading the client group failed", rc, members.getErrorStr(rc));

    archStoragePoolClientGroup links(tran);
    links.setWhere("storagePoolId = %d AND clientGroupId = %d", storagePoolId, clientGroupId);
    archStoragePoolClientGroup_t link;
    rc = managers::readFirst(links, link, error);
    // Only a missing link is inserted; an existing one is kept and the members are still reported.
    if (rc == 100) {
        archStoragePoolClientGroup insert(tran);
        insert.getDataPtr()->storagePoolId = storagePoolId;
        insert.getDataPtr()->clientGroupId = clientGroupId;
        if ((rc = insert.rowInsert(false)))
            return dbFail("Associating the client group failed", rc, insert.getErrorStr(rc));
    } else if (rc) {
        return dbFail("Reading the client groups of the storage pool failed", rc, error.c_str());
    }
    // The pool's media agents now serve every client of the group.
    nameText = pool.name;
    for (const APP_ClientGroupAssoc_t& member : memberRows)
        changes[clientGroupId].emplace_back(member.clientId, managers::heapText(group.name));
    return amresult::kOk;
}
