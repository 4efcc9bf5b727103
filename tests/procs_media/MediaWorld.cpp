/*
 * Fills the test database with one shared setup that every media and key-provider test reads by
 * fixed id. It holds users with one administrator, a zonera and its clients, client groups, and
 * subclients in three policies with their copies. It also holds three libraries with pools, mount
 * paths and data paths, an SIDB store with its access path and substore, the password master-key
 * row and four jobs. Changing a row changes the expected strings of the tests that read it.
 */
#include "MediaWorld.h"

namespace world {

// All rows go in as one multi-statement execSql, in an order where each row follows the rows whose
// ids it uses. Users 1 to 3 are the admin, operator and visitor, and only user 1 is in
// secAdministrator. The tests grant user 2 rights of their own on top of this.
void buildMediaWorld() {
    // Some values exist only for a check: client 20 alone has a displayName, and only cloudlib has
    // the vendor value that MMIsCopyUsingLumoraLibrary tests for. Jobs exist for copies 11 and 12
    // only. The master-key row holds a nonempty encKey that the info procedure must not return.
    execSql(R"sql(
INSERT INTO secUser (id, name) VALUES (1, 'admin'), (2, 'operator'), (3, 'visitor');
INSERT INTO secAdministrator (userId) VALUES (1);
INSERT INTO APP_Zonera (id, clientId, aliasName) VALUES (2, 1, 'Keelhall01');
INSERT INTO APP_Client (id, name, net_hostname, client_password, displayName, origZNId, releaseId, offlineEntity,
                        simOperatingSystemId) VALUES
  (1, 'keelhall', 'keelhall.example', '', '', 2, 16, 0, 1),
  (10, 'alpha', 'alpha.example', 'ALPHA-CLIENT-SECRET', 'Alpha', 2, 16, 0, 1),
  (11, 'beta', 'beta.example', '', '', 2, 16, 0, 2),
  (20, 'ma1', 'ma1.example', '', 'Media agent 1', 2, 16, 0, 1),
  (21, 'ma2', 'ma2.example', '', '', 2, 16, 0, 1),
  (22, 'ndmp1', 'ndmp1.example', '', '', 2, 16, 0, 3);
INSERT INTO APP_ClientGroup (id, name) VALUES (100, 'Finance'), (101, 'Lab');
INSERT INTO APP_ClientGroupAssoc (clientGroupId, clientId) VALUES (100, 10), (101, 11);
INSERT INTO APP_bNYType (type, name) VALUES (33, 'File System'), (22, 'SQL Server');
INSERT INTO APP_InstanceName (id, name) VALUES (1, 'default'), (5, 'inst5');
INSERT INTO APP_BackupSetName (id, name, status) VALUES (40, 'defaultBackupSet', 0), (41, 'nightly', 0);
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, subclientName, dataArchGrpID,
                             logArchGrpID) VALUES
  (50, 10, 33, 1, 40, 'default', 1, 0),
  (51, 10, 33, 1, 41, 'docs', 1, 3),
  (52, 11, 22, 5, 40, 'db', 2, 0);
-- Daily (1) takes the place of the holder of subclients of no policy that every database has.
INSERT OR REPLACE INTO archGroup (id, name, defaultCopy, logSP) VALUES
  (1, 'Daily', 11, 3), (2, 'Weekly', 21, 0), (3, 'Logs', 31, 0);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, dedupeFlags, SIDBStoreId, nDataInstance,
                           blockCacheValidDays, SIDBSnapIntervalHours, silosInCache, siloRestoreMAClientId) VALUES
  (11, 1, 1, 'Primary', 262144, 500, 2, 30, 24, 1, 20),
  (12, 1, 2, 'Offsite', 0, 0, 0, 0, 0, 0, 0),
  (21, 2, 1, 'Primary', 0, 0, 0, 0, 0, 0, 0),
  (31, 3, 1, 'Primary', 0, 0, 0, 0, 0, 0, 0);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, BarCodeReaderPresent, LibraryVendor) VALUES
  (7, 'disklib', 'DiskLib', 3, 0, ''), (8, 'tapelib', 'TapeLib', 1, 1, 'Acme'),
  (9, 'cloudlib', 'CloudLib', 3, 0, 'Lumora');
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (70, 7), (80, 8), (90, 9);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, DrivePoolType,
                         MaxDrivesToSwitch, CostCategoryId, Descript, ClientId, MasterPoolId, NDMPHostId) VALUES
  (700, 'DP disk', 0, 1, 1, 2, 4, 'disk pool', 20, 70, 0),
  (800, 'DP tape', 0, 1, 1, 1, 0, NULL, 21, 80, 0),
  (801, 'DP nas', 0, 1, 3, 1, 0, 'filer pool', 21, 80, 22),
  (900, 'DP cloud', 0, 1, 1, 1, 0, NULL, 20, 90, 0);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (7000, 'SG disk', 7);
INSERT INTO MMMountPath (MountPathId, MountPathName, LibraryId, MountPathTypeId, Attribute, UserName, UserPassword)
  VALUES (7100, '/disk/mp1', 7, 4, 0, '', ''), (9100, 'cloud/hot', 9, 6, 0, '', ''),
         (9101, 'cloud/archive', 9, 6, 8388608, '', '');
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, Priority, ChunkSizeMB,
                        FlushBlockSizeKB, IsHardwareCompressed, UseHardwareEncryption) VALUES
  (1, 11, 700, 20, 1, 7000, 1, 4096, 256, 0, 0),
  (2, 11, 700, 21, 0, 7000, 2, 4096, 256, 0, 0),
  (3, 12, 800, 21, 1, 0, 1, 8192, 64, 1, 1),
  (4, 21, 900, 20, 1, 0, 1, 1024, 128, 0, 0);
INSERT INTO IdxAccessPath (IdxAccessPathId, ClientId, Path, UserName, Password, DiskFreeThresholdMB,
                           DiskFreeWarningThresholdMB) VALUES (600, 20, '/ddb/p1', 'ddbuser', 'PATH-SECRET-600', 1000, 2000);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, zoneraId, ClientId, IdxAccessPathId, DiskFreeThresholdMB, Version)
  VALUES (500, 'Store_Daily', 2, 20, 600, 5000, 11);
INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (11, 500, 0);
INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, zoneraId, ClientId, IdxAccessPathId, TotalDataSizeBytes,
                             InstancedDataSizeBytes, SIDBSnapPath, MaxNumOfAFsInSecFile) VALUES
  (500, 5001, 2, 20, 600, 4194304, 1048576, '/ddb/p1/snap', 64);
INSERT INTO archTwPwdMasterKey (encKey, masterKeyId, keyProviderId, encType, isMovedToFile)
  VALUES ('MASTER-KEY-SECRET', '/keys/master.key', 0, 3, 1);
INSERT INTO JMJobDatastats (jobId, zoneraId, appId, archGrpId, archGrpCopyId, status, unCompSize, SIDBStoreId,
                            isIndexBackup) VALUES
  (1000, 2, 50, 1, 11, 100, 100, 500, 0),
  (1001, 2, 51, 1, 11, 100, 200, 499, 0),
  (1002, 2, 50, 1, 12, 100, 300, 0, 0),
  (1003, 2, 51, 1, 11, 100, 50, 499, 1);
)sql");
}

}  // namespace world
