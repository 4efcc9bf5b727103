// Tables and functions of the database that only the storage-policy cursor batches read. Only the
// columns those batches use.
#include "db/ProcBodies.h"

namespace {

// Application tree names and properties.
const archdb::PlatformTable agentTypes(
    "CREATE TABLE IF NOT EXISTS APP_bNYType (type INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");
const archdb::PlatformTable instanceNames(
    "CREATE TABLE IF NOT EXISTS APP_InstanceName (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");
const archdb::PlatformTable backupSetNames(
    "CREATE TABLE IF NOT EXISTS APP_BackupSetName (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE, "
    "status INTEGER NOT NULL DEFAULT 0)");
const archdb::PlatformTable subclientProps(
    "CREATE TABLE IF NOT EXISTS APP_SubClientProp (componentNameId INTEGER, attrName TEXT COLLATE NOCASE, "
    "attrVal TEXT, modified INTEGER NOT NULL DEFAULT 0)");
const archdb::PlatformTable backupSetProps(
    "CREATE TABLE IF NOT EXISTS APP_BackupSetProp (componentNameId INTEGER, attrName TEXT COLLATE NOCASE, "
    "attrVal TEXT)");

// Client groups; the associated-clients batch reads a client's groups through them.
const archdb::PlatformTable clientGroups(
    "CREATE TABLE IF NOT EXISTS APP_ClientGroup (id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE)");
const archdb::PlatformTable clientGroupMembers(
    "CREATE TABLE IF NOT EXISTS APP_ClientGroupAssoc (clientGroupId INTEGER, clientId INTEGER)");

// The agent types whose subclients can send their log backups to a storage policy of their own.
const archdb::PlatformTable logPolicyAgentTypes(
    "CREATE VIEW IF NOT EXISTS AppGetLogSpSupportedApptypes (appTypeId) AS "
    "VALUES (22), (104), (61), (37), (5), (81), (3), (125)");

// Job data per subclient and policy, and per copy: status 100 once copied there, data type 1 for backup
// data, and the bytes of it the copy holds already; the job's Zonera, the deduplication store that holds
// its data on the copy, whether it is an index backup, and the job operations' marks (pinned until a time,
// picked for refresh).
const archdb::PlatformTable jobDataStats(
    "CREATE TABLE IF NOT EXISTS JMJobDatastats (jobId INTEGER, appId INTEGER, archGrpId INTEGER, "
    "archGrpCopyId INTEGER, status INTEGER, disabled INTEGER NOT NULL DEFAULT 0, "
    "dataType INTEGER NOT NULL DEFAULT 1, unCompSize INTEGER NOT NULL DEFAULT 0, "
    "zoneraId INTEGER NOT NULL DEFAULT 0, SIDBStoreId INTEGER NOT NULL DEFAULT 0, "
    "isIndexBackup INTEGER NOT NULL DEFAULT 0, pinned INTEGER NOT NULL DEFAULT 0, "
    "pinUntil INTEGER NOT NULL DEFAULT 0, pickedForRefresh INTEGER NOT NULL DEFAULT 0)");
// The job lists and the copies' facts read a policy's or a copy's job data, and a job's.
const archdb::PlatformTable jobDataByCopy(
    "CREATE INDEX IF NOT EXISTS JMJobDatastats_archGrpCopyId ON JMJobDatastats (archGrpCopyId)");
const archdb::PlatformTable jobDataByPolicy(
    "CREATE INDEX IF NOT EXISTS JMJobDatastats_archGrpId ON JMJobDatastats (archGrpId)");
const archdb::PlatformTable jobDataByJob(
    "CREATE INDEX IF NOT EXISTS JMJobDatastats_jobId ON JMJobDatastats (jobId)");

// Streams of a copy.
const archdb::PlatformTable streams("CREATE TABLE IF NOT EXISTS archStream (archGroupCopyId INTEGER)");

// Index caches, and the paths on media agents where index caches and deduplication stores live, with the
// account that reaches a path (its password enciphered) and its disk thresholds.
const archdb::PlatformTable indexCaches(
    "CREATE TABLE IF NOT EXISTS IdxCache (IdxCacheId INTEGER PRIMARY KEY, IdxCacheType INTEGER)");
const archdb::PlatformTable indexAccessPaths(
    "CREATE TABLE IF NOT EXISTS IdxAccessPath (IdxAccessPathId INTEGER PRIMARY KEY, IdxCacheId INTEGER, "
    "ClientId INTEGER, Path TEXT NOT NULL DEFAULT '', UserName TEXT NOT NULL DEFAULT '', "
    "Password TEXT NOT NULL DEFAULT '', Enabled INTEGER NOT NULL DEFAULT 1, SoftState INTEGER NOT NULL "
    "DEFAULT 0, OfflineReason INTEGER NOT NULL DEFAULT 0, Priority INTEGER NOT NULL DEFAULT 0, "
    "DiskFreeThresholdMB INTEGER NOT NULL DEFAULT 0, DiskFreeWarningThresholdMB INTEGER NOT NULL DEFAULT 0)");
const archdb::PlatformTable accessPathsByCache(
    "CREATE INDEX IF NOT EXISTS IdxAccessPath_cacheClient ON IdxAccessPath (IdxCacheId, ClientId)");

// Scheduler: sub-tasks, the entities their tasks are associated with, time zones.
const archdb::PlatformTable subTasks(
    "CREATE TABLE IF NOT EXISTS TM_SubTask (taskId INTEGER, operationType INTEGER)");
const archdb::PlatformTable assocEntities(
    "CREATE TABLE IF NOT EXISTS TM_AssocEntity (taskId INTEGER, policyId INTEGER NOT NULL DEFAULT 0, "
    "copyId INTEGER NOT NULL DEFAULT 0, exclude INTEGER NOT NULL DEFAULT 0)");
const archdb::PlatformTable timeZones(
    "CREATE TABLE IF NOT EXISTS SchedTimeZone (TimeZoneID INTEGER PRIMARY KEY, "
    "TimeZoneStdName TEXT COLLATE NOCASE)");

}  // namespace
