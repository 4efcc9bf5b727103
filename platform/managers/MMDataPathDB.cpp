/*
 * Reads data paths by id or by copy, and follows a storage policy to its library: the policy row,
 * then its default copy's preferred data path, then the library of that path's drive pool. Each
 * method first returns any result forced under its own name.
 */
#include "managers/MMDataPathDB.h"

#include "Db/Tbl/archGroup.h"
#include "managers/MMLibraryDB.h"
#include "managers/MediaKinds.h"

int MMDataPathDB::getInfoByDataPathId(int dataPathId, MMDataPath_t& row, DBtran* tran) {
    if (int code; forced("MMDataPathDB::getInfoByDataPathId", code)) return code;
    MMDataPath paths(tran);
    paths.setWhere("DataPathId = %d", dataPathId);
    return readOne(paths, row, "No data path [" + std::to_string(dataPathId) + "]");
}

int MMDataPathDB::getDefaultCandidate(int copyId, MMDataPath_t& row, DBtran* tran) {
    if (int code; forced("MMDataPathDB::getDefaultCandidate", code)) return code;
    MMDataPath paths(tran);
    // A path counts as preferred when any bit of kPreferredDataPath is set in Flag; when several
    // qualify, readOne keeps the first row read.
    paths.setWhere("CopyId = %d AND (Flag & %d) <> 0", copyId, mmkinds::kPreferredDataPath);
    return readOne(paths, row, "Copy [" + std::to_string(copyId) + "] has no default data path");
}

int MMDataPathDB::getDefaultLibraryForSP(int archGroupId, int& libraryId, DBtran* tran) {
    if (int code; forced("MMDataPathDB::getDefaultLibraryForSP", code)) return code;
    ArchGroup policies(tran);
    policies.setWhere("id = %d", archGroupId);
    ArchGroup_t policy;
    if (int rc = readOne(policies, policy, "No storage policy [" + std::to_string(archGroupId) + "]"))
        return rc;
    MMDataPath_t path;
    if (int rc = getDefaultCandidate(policy.defaultCopy, path, tran)) return rc;
    MMLibraryDB libraries(m_log);
    MMLibrary_t library;
    // The library reader keeps its own error, so it is copied here to leave this object describing
    // the failure.
    if (int rc = libraries.getInfoByDrvPoolId(path.DrivePoolId, library, tran)) {
        setError(libraries.getErrorCode(), libraries.getDBError(), libraries.getErrorText());
        return rc;
    }
    libraryId = library.LibraryId;
    return 0;
}
