#include "managers/MMLibraryDB.h"

#include "Db/Tbl/MMLibrary.h"
#include "managers/ForcedResults.h"

MMLibraryDB::MMLibraryDB(MMDebug& log) : MMBaseDB(log) {}

int MMLibraryDB::isLumoraStorage(int libraryId, DBtran* tran) {
    clearError();
    int forced;
    if (managers::forcedResult("MMLibraryDB::isLumoraStorage", forced)) {
        setError(forced, 0, "forced");
        return forced;
    }
    MMLibrary library(tran);
    library.setIsolationType(4);
    library.setWhere("LibraryId = %d AND LibraryVendor = '%s'", libraryId, "Lumora");
    int rc = getOneRow(&library, false, -1, 0);
    if (rc == 0) return 0;
    if (rc == 100) return 1;
    setError(rc, rc, library.getErrorStr(rc));
    m_log.Error("MMLibraryDB::isLumoraStorage", "Reading library [%d] failed [%d]: %s", libraryId, rc,
                library.getErrorStr(rc));
    return rc;
}
