#include "managers/MMMiscDB.h"

#include <cstdio>

#include "Db/Tbl/MMMountPath.h"
#include "host/clients/ClientProperties.h"
#include "managers/MediaKinds.h"

int MMMiscDB::getMAVersionInfo(int clientId, int& major, int& minor) {
    if (int code; forced("MMMiscDB::getMAVersionInfo", code)) return code;
    std::string version;
    if (ClientProperties(clientId, nullptr).getVersionInfo(version) != 0) {
        setError(100, 100, "Media agent [" + std::to_string(clientId) + "] reported no version");
        return 100;
    }
    int first = 0, second = 0;
    if (std::sscanf(version.c_str(), "%d.%d", &first, &second) != 2) {
        setError(-1, 0,
                 "Media agent [" + std::to_string(clientId) + "] reported the version [" + version + "]");
        return -1;
    }
    major = first;
    minor = second;
    clearError();
    return 0;
}

int MMMiscDB::setDistributedStorageForMountPath(int mountPathId, int value) {
    if (int code; forced("MMMiscDB::setDistributedStorageForMountPath", code)) return code;
    MMMountPath paths(nullptr);
    paths.setWhere("MountPathId = %d", mountPathId);
    MMMountPath_t row;
    if (int rc = readOne(paths, row, "No mount path [" + std::to_string(mountPathId) + "]")) return rc;
    const int attribute = value ? row.Attribute | mmkinds::kDistributedStorageAttribute
                                : row.Attribute & ~mmkinds::kDistributedStorageAttribute;
    MMMountPath update(nullptr);
    update.setWhere("MountPathId = %d", mountPathId);
    return dbOutcome(update.rowUpdate("Attribute = %d", attribute), update, "");
}

int MMMiscDB::getSPCopyInfo(int copyId, ArchGroupCopy_t& row, DBtran* tran) {
    if (int code; forced("MMMiscDB::getSPCopyInfo", code)) return code;
    ArchGroupCopy copies(tran);
    copies.setWhere("id = %d", copyId);
    return readOne(copies, row, "No copy [" + std::to_string(copyId) + "]");
}
