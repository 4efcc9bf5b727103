/*
 * Lists a library's mount paths in id order, treating "none found" as an empty success.
 */
#include "managers/MMMountPathDB.h"

int MMMountPathDB::getListForLibrary(int libraryId, std::vector<MMMountPath_t>& mountPaths, int& count,
                                     DBtran* tran) {
    // count is zeroed first, so a forced result also reports 0.
    count = 0;
    if (int code; forced("MMMountPathDB::getListForLibrary", code)) return code;
    MMMountPath paths(tran);
    paths.setWhere("LibraryId = %d", libraryId);
    paths.setOrderBy("MountPathId");
    int rc = readList(paths, mountPaths, "Library has no mount path");
    // 100 only means the library has no mount path, so it becomes success with an empty list.
    if (rc == 100) rc = 0, clearError();
    count = static_cast<int>(mountPaths.size());
    return rc;
}
