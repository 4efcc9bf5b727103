-- The small policy world every example request runs on, loaded into a fresh database with
--   archmgr --db PATH --sql examples/requests/setup.sql
-- Ids are fixed so that request files can name them. Storage policies start at id 2: the database has
-- policy 1 already, the one that holds the subclients of no policy.

-- Users. admin (1) is an administrator and may do everything; operator (2) holds the rights a creator
-- gets on storage policy 2 (entity type 17) and on its two copies (type 18), and nothing else; guest (3)
-- holds no right at all. Each has an open console session (--session 11, 12, 13).
INSERT INTO secUser (id, name) VALUES (1, 'admin'), (2, 'operator'), (3, 'guest');
INSERT INTO secAdministrator (userId) VALUES (1);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES
    (2, 17, 2, 0), (2, 17, 2, 4), (2, 17, 2, 18), (2, 17, 2, 225), (2, 17, 2, 226), (2, 17, 2, 227),
    (2, 17, 2, 254),
    (2, 18, 1, 0), (2, 18, 1, 4), (2, 18, 1, 226), (2, 18, 1, 227),
    (2, 18, 2, 0), (2, 18, 2, 4), (2, 18, 2, 226), (2, 18, 2, 227);
INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (11, 1, 1), (12, 2, 1), (13, 3, 1);

-- The local domain (id 2) and its clients: the management server itself, two media agents that write
-- to the disk library, and a file server whose subclients the policies protect.
INSERT INTO APP_Client (id, name, net_hostname, displayName, status, simOperatingSystemId) VALUES
    (2, 'manager', 'manager.example.lan', 'manager', 0, 1),
    (101, 'ma-north', 'ma-north.example.lan', 'ma-north', 0, 1),
    (102, 'ma-south', 'ma-south.example.lan', 'ma-south', 0, 1),
    (201, 'fileserver', 'fileserver.example.lan', 'fileserver', 0, 2);
-- The operating systems the clients run.
INSERT INTO simOperatingSystem (id, name, osId) VALUES (1, 'Linux', 3), (2, 'Windows', 1);
INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES
    (2, 2, 2, 0, 'manager.example.lan', 0, 0);
INSERT INTO APP_CustomCalendar (id, name, beginYear, beginMonth, beginDate, noOfyears, isDefault, calType) VALUES
    (1, 'Standard calendar', 2024, 1, 1, 10, 1, 0);

-- A disk library (type 3) with one mount path that both media agents reach, a drive pool per media
-- agent in its master pool (type 10001: disk), and its default spare group.
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibrarySoftState, LibraryEnabled, LibraryBroken,
                       LibraryTypeId, DriveCount, ExtendedAttributes) VALUES
    (1, 'DiskLib1', 'Disk library 1', 0, 1, 0, 3, 2, 0);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, DrivePoolType,
                         ClientId, MasterPoolId) VALUES
    (1, 'Disk library 1 (ma-north)', 0, 1, 10001, 101, 1),
    (2, 'Disk library 1 (ma-south)', 0, 1, 10001, 102, 1);
-- Each disk drive pool writes through one disk drive (media type and recording format 10001: disk).
INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES
    (11, 1, '/srv/backup/disklib1', 10001, 10001),
    (12, 2, '/srv/backup/disklib1', 10001, 10001);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES
    (1, 'Default spare group', 1, 0);
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, MaxConcurrentWriters,
                         IsOffline, MountPathTypeId, MasterPoolId, LibraryId) VALUES
    (1, '/srv/backup/disklib1', 1, 1, 100, 0, 1, 1, 1);
INSERT INTO MMDevice (DeviceId) VALUES (1);
INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (1, 1);
INSERT INTO MMDeviceController (DeviceControllerId, ClientId, DeviceId, DeviceControllerActive,
                                DeviceControllerEnabled, Folder, DeviceAccessible) VALUES
    (1, 101, 1, 1, 1, '/srv/backup/disklib1', 1),
    (2, 102, 1, 1, 1, '/srv/backup/disklib1', 1);

-- Two storage policies, each with a primary copy (copy 1, the policy's default copy) and a secondary copy
-- (copy 2) that takes its data from the primary.
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES
    (2, 1, 'Daily backups', 'File server backups kept a month', 50, 0, 0),
    (3, 3, 'Monthly archive', 'Month-end backups kept for good', 10, 0, 0);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, sourceCopyId,
                           calendarId, description) VALUES
    (1, 2, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'On the disk library through ma-north'),
    (2, 2, 2, 'Offsite', 0, 1, 1, 1, 1, 1, 'Second copy through ma-south'),
    (3, 3, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'On the disk library through either media agent'),
    (4, 3, 2, 'Vault', 0, 1, 1, 2, 3, 1, 'Kept without limit');
-- The vault is a selective copy: it takes the first full backup of each month, from 1 January 2025 on.
INSERT INTO archSelectiveCopy (copyId, type, numPeriod, dayNumber) VALUES (4, 4, 1, 1);
UPDATE archGroupCopy SET startTime = 1735689600 WHERE id = 4;
-- Three global policies whose resources other policies' copies may share: deduplication (4, flags 0x100),
-- aux copy (5, flags 0x4000) and storage (6, flags 0x800000), each with its primary copy.
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES
    (4, 5, 'Global dedupe pool', 'Deduplication store shared by other policies', 50, 0, 256),
    (5, 6, 'Global aux copy', 'Secondary copies written for other policies', 10, 0, 16384),
    (6, 7, 'Global storage', 'Storage shared by other policies', 10, 0, 8388608);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, sourceCopyId,
                           calendarId, description) VALUES
    (5, 4, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'The shared deduplication store'),
    (6, 5, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'The shared secondary copies'),
    (7, 6, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'The shared storage');
-- Retention of each copy: days and full cycles (-1: without limit).
INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart,
                           archiverRetDays, retentionJobs, minutesSinceDayStarts) VALUES
    (1, 30, 2, 0, 0, 1, 0, 30, -1, 0),
    (2, 90, 4, 0, 0, 1, 0, 90, -1, 0),
    (3, 365, 12, 0, 0, 1, 0, 365, -1, 0),
    (4, -1, -1, 0, 0, 1, 0, -1, -1, 0),
    (5, 30, 2, 0, 0, 1, 0, 30, -1, 0),
    (6, 90, 4, 0, 0, 1, 0, 90, -1, 0),
    (7, 30, 2, 0, 0, 1, 0, 30, -1, 0);
-- Data paths: flag 7 is the default (0x1), active (0x2) and enabled (0x4) path of a copy; the primary of
-- policy 3 has a second, alternate path (6) through the other media agent.
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, ReadinessFlag,
                        Priority, IsHardwareCompressed, ChunkSizeMB, FlushBlockSizeKB, UseHardwareEncryption) VALUES
    (1, 1, 1, 101, 7, 1, 1, 1, 0, 4096, 64, 0),
    (2, 2, 2, 102, 7, 1, 1, 1, 0, 4096, 64, 0),
    (3, 3, 1, 101, 7, 1, 1, 1, 0, 4096, 64, 0),
    (4, 3, 2, 102, 6, 1, 1, 2, 0, 4096, 64, 0),
    (5, 4, 2, 102, 7, 1, 1, 1, 0, 4096, 64, 0),
    (6, 5, 2, 102, 7, 1, 1, 1, 0, 4096, 64, 0),
    (7, 6, 1, 101, 7, 1, 1, 1, 0, 4096, 64, 0),
    (8, 7, 1, 101, 7, 1, 1, 1, 0, 4096, 64, 0);

-- The index cache both media agents reach.
INSERT INTO IdxCache (IdxCacheId, IdxCacheType) VALUES (1, 1);
INSERT INTO IdxAccessPath (IdxCacheId, ClientId) VALUES (1, 101), (1, 102);

-- The file server's subclients, in its file system agent's default instance and backup set: one backs up
-- to each policy.
INSERT INTO APP_bNYType (type, name) VALUES (1, 'File System');
INSERT INTO APP_InstanceName (id, name) VALUES (1, 'DefaultInstance');
INSERT INTO APP_BackupSetName (id, name, status) VALUES (1, 'defaultBackupSet', 0);
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID,
                             logArchGrpID, subclientName, subclientStatus) VALUES
    (1, 201, 1, 1, 1, 1, 2, 0, 'default', 0),
    (2, 201, 1, 1, 1, 2, 3, 0, 'documents', 0);

-- A few jobs: the job data of each subclient on its policy (status 100: on the primary copy), and the jobs'
-- attempts, two backups on policy 2 (the first took two attempts) and one on policy 3, each written to the
-- primary copy.
INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, disabled, zoneraId) VALUES
    (1001, 1, 2, 1, 100, 0, 2), (1003, 2, 3, 3, 100, 0, 2);
-- Job 1003 is selected for the vault and waits there (status 0) to be copied.
INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, disabled, zoneraId) VALUES
    (1003, 2, 3, 4, 0, 0, 2);
INSERT INTO JMBkpAtmptStats (jobId, number, phase, elapsedTime, servStartDate, servEndDate, unCompBytes,
                             compBytes, numObjects, status, failureReason, zoneraId, numFolders, archGrpId,
                             copyId) VALUES
    (1001, 1, 4, 600, 1735689600, 1735690200, 1073741824, 536870912, 1200, 1, '', 2, 40, 2, 1),
    (1001, 2, 4, 300, 1735690500, 1735690800, 536870912, 268435456, 600, 1, '', 2, 20, 2, 1),
    (1002, 1, 4, 900, 1735776000, 1735776900, 2147483648, 1073741824, 2500, 1, '', 2, 80, 2, 1),
    (1003, 1, 4, 1800, 1738368000, 1738369800, 10737418240, 5368709120, 9000, 1, '', 2, 300, 3, 3);

-- The backup jobs themselves: 1001 a full (level 1) and 1002 an incremental (level 2) backup of "default",
-- 1003 a full backup of "documents".
INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, totalUncompBytes,
                        totalCompBytes, userName, backupLevel) VALUES
    (1001, 2, 1, 1, 1735689600, 1735690800, 1610612736, 805306368, 'admin', 1),
    (1002, 2, 1, 1, 1735776000, 1735776900, 2147483648, 1073741824, 'admin', 2),
    (1003, 2, 2, 1, 1738368000, 1738369800, 10737418240, 5368709120, 'admin', 1);

-- Disk media the primary copies wrote, and the media refresh of copy 1: its media are due for refreshing
-- 30 days after they were written.
INSERT INTO MMMedia (MediaId, UniqueId, BarCode, MediaGroupId, LibraryId, Attributes, GuiAttributes) VALUES
    (1, 'V_1', 'DSK001', 1, 1, 0, 0), (2, 'V_2', 'DSK002', 1, 1, 0, 0), (3, 'V_3', 'DSK003', 2, 1, 0, 0);
INSERT INTO archCopyMedia (copyId, streamNum, mediaId, writtenTime, validDataBytes) VALUES
    (1, 1, 1, 1735690800, 805306368), (1, 1, 2, 1735776900, 1073741824), (3, 1, 3, 1738369800, 5368709120);
INSERT INTO archCopyMediaRefreshProp (copyId, targetCopyId, flags, daysAfterWritten, daysBeforeAged, percentage)
    VALUES (1, 0, 1, 30, 0, 0);
-- Each disk medium has one side; the primary copy of policy 2 writes to the active volume 11 on DSK002.
INSERT INTO MMMediaSide (MediaId, SideNumber, StatusFlags) VALUES (1, 1, 1), (2, 1, 0), (3, 1, 0);
INSERT INTO MMVolume (VolumeId, SIDBStoreId, MediaId, CopyId, IsActive) VALUES
    (10, 0, 1, 1, 0), (11, 0, 2, 1, 1), (12, 0, 3, 3, 1);

-- An archive file of job 1001, whose first gigabyte lies on medium DSK001 of the primary copy of policy 2.
INSERT INTO archFile (id, zoneraId, jobId, name) VALUES (1, 2, 1001, 'job 1001 stream 1');
INSERT INTO archFileMedia (archFileId, zoneraId, copyId, mediaId, startOffset, length) VALUES
    (1, 2, 1, 1, 0, 1073741824);

-- A scale-out storage pool (policy 7) on a disk library of its own (2) that both media agents serve, each
-- with one drive of its disks; its primary copy (8) writes through either. The media agents' hardware
-- qualifies for scale-out pools.
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibrarySoftState, LibraryEnabled, LibraryBroken,
                       LibraryTypeId, DriveCount, ExtendedAttributes) VALUES
    (2, 'ScaleOut6', 'Scale-out pool', 0, 1, 0, 3, 2, 0);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (2, 2);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolSoftState, DrivePoolEnabled, DrivePoolType,
                         ClientId, MasterPoolId) VALUES
    (3, 'Scale-out pool (ma-north)', 0, 1, 10001, 101, 2),
    (4, 'Scale-out pool (ma-south)', 0, 1, 10001, 102, 2);
INSERT INTO MMDrive (DriveId, DrivePoolId) VALUES (1, 3), (2, 4);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId, SpareGroupType) VALUES
    (2, 'Default spare group', 2, 0);
INSERT INTO MMMountPath (MountPathId, MountPathName, MediaSideId, IsEnabled, MaxConcurrentWriters,
                         IsOffline, MountPathTypeId, MasterPoolId, LibraryId) VALUES
    (2, '/scaleout/6', 1, 1, 100, 0, 1, 2, 2);
INSERT INTO MMDevice (DeviceId, LibraryId) VALUES (2, 2);
INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (2, 2);
INSERT INTO MMDeviceController (DeviceControllerId, ClientId, DeviceId, DeviceControllerActive,
                                DeviceControllerEnabled, Folder, DeviceAccessible) VALUES
    (3, 101, 2, 1, 1, '/scaleout/6', 1),
    (4, 102, 2, 1, 1, '/scaleout/6', 1);
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES
    (7, 8, 'Scale-out pool', 'Deduplicated storage across the media agents', 50, 1, 33554432);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, sourceCopyId,
                           calendarId, description) VALUES
    (8, 7, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'On the scale-out pool');
INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart,
                           archiverRetDays, retentionJobs, minutesSinceDayStarts) VALUES
    (8, 15, 2, 0, 0, 1, 0, -1, -1, 0);
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, ReadinessFlag,
                        Priority, IsHardwareCompressed, ChunkSizeMB, FlushBlockSizeKB, UseHardwareEncryption) VALUES
    (9, 8, 3, 101, 7, 2, 1, 1, 0, 4096, 64, 0),
    (10, 8, 4, 102, 6, 2, 1, 2, 0, 4096, 64, 0);
INSERT INTO MMSDSStoragePool (StoragePoolId, StoragePoolName, LibraryId, GDSPId, DisperseFactor,
                              RedundancyFactor, NodesPerBlock, StoragePoolEnabled, StoragePoolStatus, Flags) VALUES
    (1, 'Scale-out pool', 2, 7, 6, 2, 3, 1, 0, 4096);
INSERT INTO MMHostHardware (ClientId, PlatformModel, CpuCores, MemoryGB, DataDisks, CacheDisks, NetworkGbps,
                            ScaleOutQualified) VALUES
    (101, 'Reference node', 16, 128, 6, 2, 25, 1),
    (102, 'Reference node', 16, 128, 6, 2, 25, 1);

-- A deduplicated policy (8) on the disk library through ma-north. Its primary copy (9) writes into
-- deduplication store 2, whose partition lies on ma-north; store 1, sealed on 1 February 2025 when store 2
-- took its place, keeps the older data. The file server's "databases" subclient (10) backs up to it: full
-- job 1004 went to the sealed store, incremental job 1005 to the active one.
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, type, flags) VALUES
    (8, 9, 'Deduplicated backups', 'Database backups on the disk library, deduplicated', 50, 0, 0);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, sourceCopyId,
                           calendarId, description, dedupeFlags, SIDBStoreId) VALUES
    (9, 8, 1, 'Primary', 0, 1, 1, 1, 0, 1, 'Deduplicated on the disk library through ma-north', 262144, 2);
INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart,
                           archiverRetDays, retentionJobs, minutesSinceDayStarts) VALUES
    (9, 30, 2, 0, 0, 1, 0, 30, -1, 0);
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, ReadinessFlag,
                        Priority, IsHardwareCompressed, ChunkSizeMB, FlushBlockSizeKB, UseHardwareEncryption) VALUES
    (11, 9, 1, 101, 7, 1, 1, 1, 0, 4096, 64, 0);
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path) VALUES (3, 0, 101, '/ddb/deduplicated');
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, zoneraId, IdxAccessPathId, ClientId, CreatedTime,
                          SealedTime) VALUES
    (1, 'SIDB_1', 2, 3, 101, 1735689600, 1738368000),
    (2, 'SIDB_1_2', 2, 3, 101, 1738368000, 0);
INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, zoneraId, GroupNumber, IdxCacheId, IdxAccessPathId,
                             ClientId, CreatedTime, SealedTime) VALUES
    (1, 1, 2, 0, 0, 3, 101, 1735689600, 1738368000),
    (2, 2, 2, 0, 0, 3, 101, 1738368000, 0);
INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (9, 1, 0), (9, 2, 0);
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID,
                             logArchGrpID, subclientName, subclientStatus) VALUES
    (10, 201, 1, 1, 1, 10, 8, 0, 'databases', 0);
INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, disabled, zoneraId, SIDBStoreId)
    VALUES (1004, 10, 8, 9, 100, 0, 2, 1), (1005, 10, 8, 9, 100, 0, 2, 2);
INSERT INTO JMBkpAtmptStats (jobId, number, phase, elapsedTime, servStartDate, servEndDate, unCompBytes,
                             compBytes, numObjects, status, failureReason, zoneraId, numFolders, archGrpId,
                             copyId) VALUES
    (1004, 1, 4, 1200, 1737158400, 1737159600, 4294967296, 1073741824, 300, 1, '', 2, 10, 8, 9),
    (1005, 1, 4, 300, 1738454400, 1738454700, 536870912, 134217728, 40, 1, '', 2, 10, 8, 9);
INSERT INTO JMBkpStats (jobId, zoneraId, appId, status, servStartDate, servEndDate, totalUncompBytes,
                        totalCompBytes, userName, backupLevel) VALUES
    (1004, 2, 10, 1, 1737158400, 1737159600, 4294967296, 1073741824, 'admin', 1),
    (1005, 2, 10, 1, 1738454400, 1738454700, 536870912, 134217728, 'admin', 2);

-- Content indexing: two index servers; policy 3 indexes its jobs on the first from 1 January 2025, with an
-- alert at 50 GB; the jobs of policy 2 are known to content indexing (1001 indexed on the first cloud, 1002
-- not yet picked) and so is job 1003 of policy 3 (picked).
INSERT INTO ContentIndexingCloud (id, name) VALUES (1, 'Index east'), (2, 'Index west');
INSERT INTO archContentIndexingProp (archGroupId, enabled, setting3, flags, cloudId, startTime, copyId,
                                     setting8, setting9, setting10, setting11, setting12, setting16, setting17,
                                     firstFilter, setting21, createdHere) VALUES
    (3, 1, 0, 0, 1, 1735689600, 0, 0, -1, 0, 0, 0, 0, 0, '*.doc', 0, 1);
INSERT INTO archContentIndexingApp (archGroupId, entryValue, clientId, appTypeId, instanceId, backupSetId,
                                    subclientId) VALUES (3, 0, 201, 1, 1, 1, 2);
INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal) VALUES
    (1, 3, 'CIAlertGB', 50), (1, 3, 'CIAlertDays', 0);
INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, appId, contentIndexFlag, contentIndexTime, cloudId)
    VALUES (1001, 2, 2, 1, 32, 1735700000, 1), (1002, 2, 2, 1, 0, 0, 0), (1003, 2, 3, 2, 16, 1738370000, 1);
INSERT INTO archJobContentIndexData (jobId, zoneraId, cloudId) VALUES (1001, 2, 1);
-- The file types content indexing takes when a policy names none of its own.
INSERT INTO settingsGlobalParam (name, value) VALUES
    ('Content Indexing Include Filters', '*.doc,*.docx,*.xls,*.xlsx,*.pdf,*.txt,*.html');

-- The NetApp DFM servers the resource pool and vFiler queries read (control hosts 40 and 41, logins without
-- a password): "dfm-demo" manages 7-mode storage, "dfm-cluster" clustered storage. Their simulated state:
-- pool 17 "gold" with a storage system and two of its aggregates, pool 18 "silver"; the vFilers of filer1;
-- the vservers the clustered server's pools offer.
INSERT INTO SMControlHost (ControlHostId, SMHostName, SMHostUserName, SMHostPassword, SMHostOption, ClientId) VALUES
    (40, 'dfm-demo', 'dfmadmin', '', 1, 0),
    (41, 'dfm-cluster', 'dfmadmin', '', 2, 0);
-- "Daily backups" (2) reaches its NetApp storage through the 7-mode server.
INSERT INTO ArchGroupControlHost (ArchGroupId, ControlHostId) VALUES (2, 40);
INSERT INTO simDfmServer (name, userName, dfmType) VALUES ('dfm-demo', 'dfmadmin', 1), ('dfm-cluster', 'dfmadmin', 2);
INSERT INTO simDfmResourcePool (server, poolId, poolKey, name, totalSize, usedSize) VALUES
    ('dfm-demo', 17, '17', 'gold', 5000, 2000), ('dfm-demo', 18, '18', 'silver', 800, 100),
    ('dfm-cluster', 21, '21', 'cluster-gold', 9000, 1000);
INSERT INTO simDfmPoolMember (server, poolKey, name, kind, totalSize, usedSize, status) VALUES
    ('dfm-demo', '17', 'filer1', 1, 3000, 1200, 'normal'),
    ('dfm-demo', '17', 'filer1:aggr0', 2, 1500, 500, 'normal'),
    ('dfm-demo', '17', 'filer2:aggr1', 2, 500, 300, 'normal');
INSERT INTO simDfmVFiler (server, storageSystem, vFiler) VALUES
    ('dfm-demo', 'filer1', 'vfiler-a'), ('dfm-demo', 'filer1', 'vfiler-b'), ('dfm-demo', 'filer2', 'vfiler-c');
INSERT INTO simDfmPoolVserver (server, poolName, vserver) VALUES
    ('dfm-cluster', 'cluster-gold', 'vs-gold'), ('dfm-cluster', 'cluster-gold', 'vs-shared');

-- A cloud region that key providers in the cloud may name.
INSERT INTO App_CloudVendorRegion (Id, VendorId, RegionName, RegionCode) VALUES (1, 1, 'US East (N. Virginia)', 'us-east-1');

-- Two encryption key providers that the administrator added: "Office passphrase" (1, type 6), whose
-- passphrase went to a key file on the file server under its service account, and "Cloud keys" (2, AWS KMS
-- in that region). The database keeps their properties without any secret, as the server stores them: no
-- passphrase (only the version of the key file it went out under) and no account password, which each
-- request brings anew. No copy uses either yet.
INSERT INTO ArchEncKeyProvider (keyProviderId, keyProviderName, keyProviderType, encType, keyLength, properties,
                                associations, passphraseVersion, createdBy, localeId, created) VALUES
    (1, 'Office passphrase', 6, 3, 256,
     '<EncKeyProviderProperties><passphraseClients><client clientId="201" clientName="fileserver"/><target '
     || 'path="/var/lib/keys"><account userName="svc-keys"/></target></passphraseClients></EncKeyProviderProperties>',
     '<Associations/>', 1, 1, 0, 1735689600),
    (2, 'Cloud keys', 3, 0, 0,
     '<EncKeyProviderProperties regionName="US East (N. Virginia)" regionCode="us-east-1"><account '
     || 'userName="kms-user"/></EncKeyProviderProperties>',
     '<Associations/>', 0, 1, 0, 1735689600);

-- Client groups: the file server's group and an empty one; the scale-out pool (7) serves neither yet.
INSERT INTO APP_ClientGroup (id, name) VALUES (1, 'File servers'), (2, 'Laptops');
INSERT INTO APP_ClientGroupAssoc (clientGroupId, clientId) VALUES (1, 201);
