/*
 * Keeps, for each copy, the library its media are written in next, as an MMCopyLastWriteLibrary
 * row written and read through the host database's query helper. setLastWriteLibrary checks that
 * both the copy and the library exist before writing, and getLastWriteLibrary reads the row back.
 * Both clear the kept error on success and keep the database's text on failure.
 */
#include "managers/TWMMDBMediaInfo.h"

#include <string>
#include <vector>

#include "host/settings/HostTableAccess.h"

int TWMMDBMediaInfo::setLastWriteLibrary(MediaCopyId copy, MediaLibraryId library, DBtran* /*tran*/) {
    if (int code; forced("TWMMDBMediaInfo::setLastWriteLibrary", code)) return code;
    // Statements of the thread run on its connection, inside the caller's open transaction.
    std::vector<archdb::DbRow> rows;
    std::string error;
    int rc = hostdb::query(
        "SELECT (SELECT COUNT(*) FROM archGroupCopy WHERE id = ?1), (SELECT COUNT(*) FROM MMLibrary WHERE "
        "LibraryId = ?2)",
        {archdb::DbValue::integer(copy.value), archdb::DbValue::integer(library.value)}, rows, error);
    // One query counts both ids; a zero in either column, or no row at all, gives 100 before
    // anything is written.
    if (rc == 0 && (rows.empty() || rows[0][0].asInt() == 0 || rows[0][1].asInt() == 0)) {
        setError(100, 100,
                 "Copy [" + std::to_string(copy.value) + "] or library [" + std::to_string(library.value) +
                     "] does not exist");
        return 100;
    }
    // The insert runs only after the check passed; its failure takes the same error path as a
    // failed check query.
    if (rc == 0)
        rc = hostdb::query(
            "INSERT OR REPLACE INTO MMCopyLastWriteLibrary (CopyId, LibraryId) VALUES (?1, ?2)",
            {archdb::DbValue::integer(copy.value), archdb::DbValue::integer(library.value)}, rows, error);
    if (rc != 0) {
        setError(rc, rc, error);
        return rc;
    }
    clearError();
    return 0;
}

int TWMMDBMediaInfo::getLastWriteLibrary(MediaCopyId copy, long long& libraryId) {
    if (int code; forced("TWMMDBMediaInfo::getLastWriteLibrary", code)) return code;
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (int rc = hostdb::query("SELECT LibraryId FROM MMCopyLastWriteLibrary WHERE CopyId = ?1",
                               {archdb::DbValue::integer(copy.value)}, rows, error)) {
        setError(rc, rc, error);
        return rc;
    }
    // An empty result is not a database failure, yet it still sets the kept error, with code 100.
    if (rows.empty()) {
        setError(100, 100, "No library is recorded for copy [" + std::to_string(copy.value) + "]");
        return 100;
    }
    libraryId = rows[0][0].asInt();
    clearError();
    return 0;
}
