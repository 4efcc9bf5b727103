/*
 * Sets up each validation test's world: the constructor runs every statement of kWorld in order
 * and makes the handler act for user 1 with locale 0. The destructor clears forced manager
 * results, the parallel dedup answer and the simulated DFM servers, so nothing one test sets
 * reaches the next. The three helpers read the database back as single strings of space-separated
 * items for tests to compare.
 */
#include "ValidationWorld.h"

#include "host/services/MediaManagerService.h"
#include "managers/ForcedResults.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

// Run in array order; ids line up across tables, so each MasterPoolId equals its LibraryId and
// each MMDrive row names an existing drive pool. Drive pool 6 has ClientId 0 and reaches its drive
// through NDMP host 1 of client 103, and drive pool 8 has no drives.
const char* const kWorld[] = {
    "INSERT INTO secUser (id, name) VALUES (1, 'admin'), (2, 'operator')",
    "INSERT INTO secAdministrator (userId) VALUES (1)",
    "INSERT INTO APP_Client (id, name) VALUES (2, 'manager'), (101, 'ma-north'), (102, 'ma-south'), "
    "(103, 'ma-ndmp'), (104, 'ma-west')",
    "INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, ExtendedAttributes, VTLType, "
    "LibraryVendor) VALUES (1, 'DiskLib', 'DiskLib', 3, 0, 0, ''), (2, 'TapeLib', 'TapeLib', 1, 0, 0, ''), "
    "(3, 'HiddenLib', 'HiddenLib', 3, 33554432, 0, ''), (4, 'VtlLib', 'VtlLib', 1, 0, 4, ''), "
    "(5, 'CloudLib', 'CloudLib', 3, 0, 0, 'Lumora'), (6, 'EmptyDisk', 'EmptyDisk', 3, 0, 0, '')",
    "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1), (2, 2), (3, 3), (4, 4), (5, 5), (6, "
    "6)",
    "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId, NDMPHostId) "
    "VALUES (1, 'Disk north', 10001, 101, 1, 0), (2, 'Disk south', 10001, 102, 1, 0), "
    "(3, 'Tape north', 1, 101, 2, 0), (4, 'Hidden north', 10001, 101, 3, 0), (5, 'Vtl north', 1, 101, 4, 0), "
    "(6, 'Tape ndmp', 3, 0, 2, 1), (7, 'Cloud north', 10001, 101, 5, 0), (8, 'Empty south', 10001, 102, 6, "
    "0)",
    "INSERT INTO MMNDMPHost (NDMPHostId, HostName, ClientId) VALUES (1, 'filer', 103)",
    "INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES "
    "(1, 1, '/srv/disk1', 5, 7), (2, 1, '/srv/disk1', 5, 7), (3, 2, '/srv/disk2', 5, 7), "
    "(4, 3, 'nrst0a', 8, 9), (5, 6, 'nrst1', 8, 9), (6, 5, '/dev/vtl0', 8, 9), (7, 4, '/srv/hidden', 5, 7), "
    "(8, 7, '/cloud', 5, 7)",
    "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (2, 'Tape scratch', 2), "
    "(3, 'Tape scratch 2', 2), (4, 'Vtl scratch', 4)",
    "INSERT INTO MMMountPath (MountPathId, MountPathName, MountPathTypeId, MasterPoolId, LibraryId) VALUES "
    "(1, '/srv/disk1', 1, 1, 1), (2, 'cloud://bucket', 7, 5, 5)",
    "INSERT INTO archGroup (id, defaultCopy, name, flags) VALUES (2, 1, 'Daily', 0)",
    "INSERT INTO archGroupCopy (id, archGroupId, copy, name, sourceCopyId, isActive, type) VALUES "
    "(1, 2, 1, 'Primary', 0, 1, 1), (2, 2, 2, 'Offsite', 1, 1, 1)",
    "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, "
    "IsHardwareCompressed, ChunkSizeMB, FlushBlockSizeKB, UseHardwareEncryption) VALUES "
    "(1, 1, 1, 101, 7, 0, 0, 4096, 64, 0), (2, 2, 3, 101, 7, 2, 1, 2048, 128, 0)",
};

}  // namespace

ValidationTest::ValidationTest() {
    for (const char* sql : kWorld) execSql(sql);
    handler.m_localeId = 0;
    handler.m_userId = 1;
}

ValidationTest::~ValidationTest() {
    managers::clearForcedResults();
    evmedia::clearParallelDedupAnswer();
    dfmsim::clearServers();
}

// Example: copy 2's single data path gives "3/101/2/7" and copy 1's gives "1/101/0/7"; several
// paths are joined with spaces in DataPathId order.
std::string ValidationTest::dataPathsOf(int copyId) {
    return queryText(
        "SELECT group_concat(DrivePoolId || '/' || HostClientId || '/' || SpareGroupId || '/' || Flag, "
        "' ') FROM (SELECT * FROM MMDataPath WHERE CopyId = " +
        std::to_string(copyId) + " ORDER BY DataPathId)");
}

// Message ids are printed in lowercase hex, ordered by paramOrder, from the record with the
// highest id in EvAuditRecords.
std::string ValidationTest::auditParamIds() {
    return queryText(
        "SELECT group_concat(printf('%x', messageId), ' ') FROM (SELECT messageId FROM EvAuditParams "
        "WHERE auditId = (SELECT MAX(id) FROM EvAuditRecords) ORDER BY paramOrder)");
}

// Each parameter becomes "hexid(arg,arg)" with its arguments in argOrder; IFNULL turns a parameter
// without arguments into "hexid()", which would otherwise become NULL and be dropped by
// group_concat.
std::string ValidationTest::lastAuditParams() {
    return queryText(
        "SELECT group_concat(p, ' ') FROM (SELECT printf('%x', P.messageId) || '(' || IFNULL((SELECT "
        "group_concat(value, ',') FROM (SELECT value FROM EvAuditArguments A WHERE A.auditId = P.auditId AND "
        "A.paramOrder = P.paramOrder ORDER BY argOrder)), '') || ')' AS p FROM EvAuditParams P WHERE "
        "P.auditId = "
        "(SELECT MAX(id) FROM EvAuditRecords) ORDER BY P.paramOrder)");
}
