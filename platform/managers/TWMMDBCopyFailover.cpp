#include "managers/TWMMDBCopyFailover.h"

#include "Db/Tbl/archGroupCopy.h"
#include "managers/ForcedResults.h"
#include "managers/MediaKinds.h"

int TWMMDBCopyFailover::addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                                       bool hwCompression, int& dataPathId, int hwEncryption, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::addCFCandidate", code)) return code;
    ArchGroupCopy copies(tran);
    copies.setIsolationType(4);
    copies.setWhere("id = %d", copyId);
    int rc = getOneRow(&copies, false, -1, 0);
    if (rc) return dbOutcome(rc, copies, "No copy [" + std::to_string(copyId) + "]");

    MMDataPath existing(tran);
    existing.setIsolationType(4);
    existing.setWhere("CopyId = %d AND DrivePoolId = %d AND HostClientId = %d AND SpareGroupId = %d", copyId,
                      drivePoolId, clientId, spareGroupId);
    rc = getOneRow(&existing, false, -1, 0);
    if (rc == 0) {
        dataPathId = existing.getDataPtr()->DataPathId;
        clearError();
        return 0;
    }
    if (rc != 100) return dbOutcome(rc, existing, "");

    // The data path and the preferred mark move together or not at all.
    DBtran local;
    if ((rc = local.startTran())) return dbOutcome(rc, local, "");
    if (flags & mmkinds::kPreferredDataPath) {
        MMDataPath others(tran);
        others.setWhere("CopyId = %d AND (Flag & %d) <> 0", copyId, mmkinds::kPreferredDataPath);
        if ((rc = others.rowUpdate("Flag = Flag & ~%d", mmkinds::kPreferredDataPath)))
            return dbOutcome(rc, others, "");
    }
    MMDataPath insert(tran);
    MMDataPath_t& row = *insert.getDataPtr();
    row.CopyId = copyId;
    row.DrivePoolId = drivePoolId;
    row.HostClientId = clientId;
    row.Flag = flags;
    row.SpareGroupId = spareGroupId;
    row.IsHardwareCompressed = hwCompression ? 1 : 0;
    row.UseHardwareEncryption = hwEncryption;
    if ((rc = insert.rowInsert(false))) return dbOutcome(rc, insert, "");
    if ((rc = local.commitTran())) return dbOutcome(rc, local, "");
    dataPathId = row.DataPathId;
    clearError();
    return 0;
}

int TWMMDBCopyFailover::addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                                       bool hwCompression, DBtran* tran) {
    int dataPathId = 0;
    return addCFCandidate(copyId, drivePoolId, clientId, flags, spareGroupId, hwCompression, dataPathId, 0,
                          tran);
}

int TWMMDBCopyFailover::getDataPathId(int copyId, int drivePoolId, int spareGroupId, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::getDataPathId", code)) return code;
    MMDataPath paths(tran);
    paths.setIsolationType(4);
    paths.setWhere("CopyId = %d AND DrivePoolId = %d AND SpareGroupId = %d", copyId, drivePoolId,
                   spareGroupId);
    paths.setOrderBy("DataPathId");
    int rc = getOneRow(&paths, false, -1, 0);
    dbOutcome(rc, paths, "");
    if (rc == 0) return paths.getDataPtr()->DataPathId;
    return rc == 100 ? 0 : -1;
}

int TWMMDBCopyFailover::updateCFSpareGroupIdByDPId(int dataPathId, int spareGroupId, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::updateCFSpareGroupIdByDPId", code)) return code;
    MMDataPath path(tran);
    path.setIsolationType(4);
    path.setWhere("DataPathId = %d", dataPathId);
    int rc = getOneRow(&path, false, -1, 0);
    if (rc) return dbOutcome(rc, path, "No data path [" + std::to_string(dataPathId) + "]");
    MMDataPath update(tran);
    update.setWhere("DataPathId = %d", dataPathId);
    return dbOutcome(update.rowUpdate("SpareGroupId = %d", spareGroupId), update, "");
}

int TWMMDBCopyFailover::getCopyFailoverList(int copyId, std::vector<MMDataPath_t>& paths, int& count) {
    paths.clear();
    count = 0;
    if (int code; forced("TWMMDBCopyFailover::getCopyFailoverList", code)) return code;
    MMDataPath list(nullptr);
    list.setIsolationType(4);
    list.setWhere("CopyId = %d", copyId);
    list.setOrderBy("DataPathId");
    int fetched = 0, rc;
    while ((rc = getNextRow(&list, &fetched, -1, 0)) == 0) paths.push_back(*list.getDataPtr());
    if (rc != 100) {
        paths.clear();
        return dbOutcome(rc, list, "");
    }
    count = static_cast<int>(paths.size());
    clearError();
    return 0;
}
