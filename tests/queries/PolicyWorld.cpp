/*
 * Builds the policy world the query tests share with one batch of SQL inserts, and adds two
 * helpers for tests to call afterwards: one gives a user a right on a client, the other encodes
 * 32-bit integers as a record-list line. The fixtures call seedPolicyWorld in their constructors,
 * before any test code runs.
 */
#include "PolicyWorld.h"

#include <cstdio>
#include <string>

#include "TestDb.h"

void seedPolicyWorld() {
    // All tables are filled in one execSql call. Copies 2 and 4 name copies 1 and 3 as their
    // source copy, and only copies 1 and 3 get a data path.
    execSql(
        "INSERT INTO archGroup (id, defaultCopy, name) VALUES (2, 1, 'Daily'), (3, 3, 'Monthly');"
        "INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, isActive, type, sourceCopyId) VALUES "
        "(1, 2, 1, 'Primary', 0, 1, 1, 0), (2, 2, 2, 'Offsite', 0, 1, 1, 1), "
        "(3, 3, 1, 'Primary', 0, 1, 1, 0), (4, 3, 2, 'Vault', 0, 1, 1, 3);"
        "INSERT INTO APP_Client (id, name, net_hostname) VALUES (201, 'fileserver', 'fileserver.lan');"
        "INSERT INTO APP_bNYType (type, name) VALUES (1, 'File System');"
        "INSERT INTO APP_InstanceName (id, name) VALUES (1, 'DefaultInstance');"
        "INSERT INTO APP_BackupSetName (id, name) VALUES (1, 'defaultBackupSet');"
        "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
        "logArchGrpID, "
        "subclientName) VALUES (1, 201, 1, 1, 1, 2, 0, 'default'), (2, 201, 1, 1, 1, 3, 0, 'documents');"
        "INSERT INTO MMLibrary (LibraryId, LibraryName) VALUES (1, 'DiskLib1');"
        "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
        "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, MasterPoolId) VALUES (1, 'pool 1', 1), "
        "(2, 'pool 2', 1);"
        "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, Flag) VALUES (1, 1, 1, 7), (2, 3, 2, 7);");
}

void grantClientRight(unsigned user, long long clientId) {
    // The row uses entity type 3 with permission 0; the dependent-jobs tests show this alone lets
    // a user see the client.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (" +
            std::to_string(user) + ", 3, " + std::to_string(clientId) + ", 0)");
}

std::string intsRecord(unsigned tag, std::initializer_list<int32_t> values) {
    std::string line = "record " + std::to_string(tag) + " hex ";
    // Two hex digits plus the terminator that snprintf always writes.
    char byte[3];
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) {
            // Each value is written low byte first, whatever the host's byte order: 5 becomes
            // 05000000 and -1 becomes ffffffff.
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>((v >> (8 * i)) & 0xff));
            line += byte;
        }
    // Each record ends its own line, so several results can be concatenated into one record list.
    return line + "\n";
}
