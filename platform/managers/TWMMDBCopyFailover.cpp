/*
 * Keeps the data paths of a copy in MMDataPath: each row ties a copy to a drive pool, a host
 * client and a spare group, and its Flag bits mark the preferred, active and enabled path. Adding
 * or repointing a path first checks that the rows it names exist. Reads and writes go through row
 * bindings on the caller's transaction, and moveFlag keeps a flag on one path of a copy by
 * clearing it from the others first. Most public methods start by returning the code that forced
 * reports for their name, and route database codes through dbOutcome.
 */
#include "managers/TWMMDBCopyFailover.h"

#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "managers/ForcedResults.h"
#include "managers/MediaKinds.h"

// Finds or adds the data path for the copy, pool, client and spare group. An existing row only
// hands back its id, with its flags and hardware settings left as stored. A new row marked
// preferred first clears that mark from the copy's other paths, so the new row is the copy's only
// preferred path.
int TWMMDBCopyFailover::addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                                       bool hwCompression, int& dataPathId, int hwEncryption, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::addCFCandidate", code)) return code;
    ArchGroupCopy copies(tran);
    copies.setIsolationType(4);
    copies.setWhere("id = %d", copyId);
    int rc = getOneRow(&copies, false, -1, 0);
    // A missing copy (100) or a failed read ends the call here, with the copy id in the message.
    if (rc) return dbOutcome(rc, copies, "No copy [" + std::to_string(copyId) + "]");
    // A spareGroupId of 0 skips the spare group check; see referencesExist.
    if ((rc = referencesExist(drivePoolId, spareGroupId, tran))) return rc;

    MMDataPath existing(tran);
    existing.setIsolationType(4);
    existing.setWhere("CopyId = %d AND DrivePoolId = %d AND HostClientId = %d AND SpareGroupId = %d", copyId,
                      drivePoolId, clientId, spareGroupId);
    rc = getOneRow(&existing, false, -1, 0);
    // Matching on all four ids makes the call repeatable: a second call returns the first row's id
    // and writes nothing.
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
    // The caller's dataPathId changes only once the whole add has committed; on a failure it keeps
    // its value.
    dataPathId = row.DataPathId;
    clearError();
    return 0;
}

// The same add without the data path id; hardware encryption is stored as 0.
int TWMMDBCopyFailover::addCFCandidate(int copyId, int drivePoolId, int clientId, int flags, int spareGroupId,
                                       bool hwCompression, DBtran* tran) {
    int dataPathId = 0;
    return addCFCandidate(copyId, drivePoolId, clientId, flags, spareGroupId, hwCompression, dataPathId, 0,
                          tran);
}

// Returns the id itself rather than a code: the lowest DataPathId of the copy, pool and spare
// group, whatever the client, 0 when there is none, and -1 on a database error.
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

// Moves a data path to another spare group after checking the new group and the path's own drive
// pool; reading the row first makes a missing path fail before anything is written.
int TWMMDBCopyFailover::updateCFSpareGroupIdByDPId(int dataPathId, int spareGroupId, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::updateCFSpareGroupIdByDPId", code)) return code;
    MMDataPath path(tran);
    path.setIsolationType(4);
    path.setWhere("DataPathId = %d", dataPathId);
    int rc = getOneRow(&path, false, -1, 0);
    if (rc) return dbOutcome(rc, path, "No data path [" + std::to_string(dataPathId) + "]");
    if ((rc = referencesExist(path.getDataPtr()->DrivePoolId, spareGroupId, tran))) return rc;
    MMDataPath update(tran);
    update.setWhere("DataPathId = %d", dataPathId);
    return dbOutcome(update.rowUpdate("SpareGroupId = %d", spareGroupId), update, "");
}

// Checks the drive pool, then the spare group when one is named. It gives 0 when both exist, -1
// with a "does not exist" error for a missing one, and otherwise dbOutcome's answer for the failed
// read. A spareGroupId of 0 means no spare group, e.g. (5, 0) only needs pool 5 to exist.
int TWMMDBCopyFailover::referencesExist(int drivePoolId, int spareGroupId, DBtran* tran) {
    MMDrivePool pool(tran);
    pool.setIsolationType(4);
    pool.setWhere("DrivePoolId = %d", drivePoolId);
    int rc = getOneRow(&pool, false, -1, 0);
    if (rc == 0 && spareGroupId != 0) {
        MMSpareGroup group(tran);
        group.setIsolationType(4);
        group.setWhere("SpareGroupId = %d", spareGroupId);
        if ((rc = getOneRow(&group, false, -1, 0)) == 100) {
            setError(-1, 0, "Spare group [" + std::to_string(spareGroupId) + "] does not exist");
            return -1;
        }
        return dbOutcome(rc, group, "");
    }
    if (rc == 100) {
        setError(-1, 0, "Drive pool [" + std::to_string(drivePoolId) + "] does not exist");
        return -1;
    }
    return dbOutcome(rc, pool, "");
}

// Lists every data path of the copy in DataPathId order, reading with no caller transaction. paths
// and count are reset first, so on a failure or a forced result the caller sees an empty list and
// 0.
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

// Reads one data path for the setters: 0 with the row, 100 when there is none, -1 on any other
// database code, so a setter can return the code as it is.
int TWMMDBCopyFailover::readDataPath(int dataPathId, MMDataPath_t& row, DBtran* tran) {
    MMDataPath path(tran);
    path.setIsolationType(4);
    path.setWhere("DataPathId = %d", dataPathId);
    int rc = getOneRow(&path, false, -1, 0);
    dbOutcome(rc, path, "No data path [" + std::to_string(dataPathId) + "]");
    if (rc == 0) row = *path.getDataPtr();
    return rc == 0 || rc == 100 ? rc : -1;
}

// Hands a write's database code to dbOutcome and reduces it to 0 or -1.
int TWMMDBCopyFailover::written(int rc, const DBtable& table) {
    dbOutcome(rc, table, "");
    return rc == 0 ? 0 : -1;
}

// Deletes by the four ids without reading first, so the result depends only on what rowDelete
// returns.
int TWMMDBCopyFailover::removeCFCandidate(int copyId, int drivePoolId, int clientId, int spareGroupId,
                                          DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::removeCFCandidate", code)) return code;
    MMDataPath paths(tran);
    paths.setWhere("CopyId = %d AND DrivePoolId = %d AND HostClientId = %d AND SpareGroupId = %d", copyId,
                   drivePoolId, clientId, spareGroupId);
    return written(paths.rowDelete(), paths);
}

// Only the client is judged: acceptable is true when its row exists and false when it does not,
// and -1 comes back only for a failed read. The other arguments are taken and ignored.
int TWMMDBCopyFailover::areDPCandidatesAcceptable(int, int clientId, int, bool& acceptable, int&, void*,
                                                  DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::areDPCandidatesAcceptable", code)) return code;
    APP_Client clients(tran);
    clients.setIsolationType(4);
    clients.setWhere("id = %d", clientId);
    int rc = getOneRow(&clients, false, -1, 0);
    dbOutcome(rc, clients, "No client [" + std::to_string(clientId) + "]");
    if (rc != 0 && rc != 100) return -1;
    acceptable = rc == 0;
    return 0;
}

// Generates one setter per column. Each reads the path first, so a missing one answers 100, then
// writes the value cast to int, e.g. true for IsHardwareCompressed writes 1.
#define DATA_PATH_CHANGE(method, assignment, type)                                     \
    int TWMMDBCopyFailover::method(int dataPathId, type value, DBtran* tran) {         \
        if (int code; forced("TWMMDBCopyFailover::" #method, code)) return code;       \
        MMDataPath_t row;                                                              \
        if (int rc = readDataPath(dataPathId, row, tran)) return rc;                   \
        MMDataPath update(tran);                                                       \
        update.setWhere("DataPathId = %d", dataPathId);                                \
        return written(update.rowUpdate(assignment, static_cast<int>(value)), update); \
    }
DATA_PATH_CHANGE(setUseHardwareEncryption, "UseHardwareEncryption = %d", int)
DATA_PATH_CHANGE(setChunkSizeMB, "ChunkSizeMB = %d", int)
DATA_PATH_CHANGE(setFlushBlockSizeKB, "FlushBlockSizeKB = %d", int)
DATA_PATH_CHANGE(setHardwareCompression, "IsHardwareCompressed = %d", bool)
#undef DATA_PATH_CHANGE

int TWMMDBCopyFailover::setDPEnabled(int dataPathId, bool enabled, DBtran* tran) {
    // Sets or clears only the enabled bit and keeps the other bits from the row just read, e.g. a
    // path marked preferred and enabled loses just the enabled bit when disabled.
    if (int code; forced("TWMMDBCopyFailover::setDPEnabled", code)) return code;
    MMDataPath_t row;
    if (int rc = readDataPath(dataPathId, row, tran)) return rc;
    MMDataPath update(tran);
    update.setWhere("DataPathId = %d", dataPathId);
    const int flag =
        enabled ? (row.Flag | mmkinds::kEnabledDataPath) : (row.Flag & ~mmkinds::kEnabledDataPath);
    return written(update.rowUpdate("Flag = %d", flag), update);
}

// Gives the flag bit to one data path of the copy. The bit is cleared on every other path first,
// and a failure there stops before the target path is touched.
int TWMMDBCopyFailover::moveFlag(int copyId, int dataPathId, int flag, DBtran* tran) {
    MMDataPath others(tran);
    others.setWhere("CopyId = %d AND DataPathId <> %d", copyId, dataPathId);
    if (int rc = others.rowUpdate("Flag = Flag & ~%d", flag)) return written(rc, others);
    MMDataPath path(tran);
    path.setWhere("DataPathId = %d", dataPathId);
    return written(path.rowUpdate("Flag = Flag | %d", flag), path);
}

// The copy comes from the data path's own row, so a missing path answers 100 before any flag
// moves.
int TWMMDBCopyFailover::changePreferredCFCandidate(int dataPathId, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::changePreferredCFCandidate", code)) return code;
    MMDataPath_t row;
    if (int rc = readDataPath(dataPathId, row, tran)) return rc;
    return moveFlag(row.CopyId, dataPathId, mmkinds::kPreferredDataPath, tran);
}

// The same move, with the path found by its four ids.
int TWMMDBCopyFailover::changePreferredCFCandidate(int copyId, int drivePoolId, int clientId,
                                                   int spareGroupId, DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::changePreferredCFCandidate", code)) return code;
    int dataPathId = 0;
    if (int rc = findDataPath(copyId, drivePoolId, clientId, spareGroupId, dataPathId, tran)) return rc;
    return moveFlag(copyId, dataPathId, mmkinds::kPreferredDataPath, tran);
}

// Gives 0 with the id, 100 when no path matches, and -1 on any other database code.
int TWMMDBCopyFailover::findDataPath(int copyId, int drivePoolId, int clientId, int spareGroupId,
                                     int& dataPathId, DBtran* tran) {
    MMDataPath path(tran);
    path.setIsolationType(4);
    path.setWhere("CopyId = %d AND DrivePoolId = %d AND HostClientId = %d AND SpareGroupId = %d", copyId,
                  drivePoolId, clientId, spareGroupId);
    int rc = getOneRow(&path, false, -1, 0);
    dbOutcome(rc, path, "No such data path of copy [" + std::to_string(copyId) + "]");
    if (rc) return rc == 100 ? rc : -1;
    dataPathId = path.getDataPtr()->DataPathId;
    return 0;
}

// Marks the matching path as the copy's active one and clears the active bit on all of the copy's
// other paths.
int TWMMDBCopyFailover::setActiveCandidate(int copyId, int drivePoolId, int clientId, int spareGroupId,
                                           DBtran* tran) {
    if (int code; forced("TWMMDBCopyFailover::setActiveCandidate", code)) return code;
    int dataPathId = 0;
    if (int rc = findDataPath(copyId, drivePoolId, clientId, spareGroupId, dataPathId, tran)) return rc;
    return moveFlag(copyId, dataPathId, mmkinds::kActiveDataPath, tran);
}
