// Stand-ins of the procedures that describe a copy's deduplication store and the sub-stores of a store.
// The password of a sub-store's path stays in the database: its column is always answered empty.
#include <iterator>

#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "db/bodies/BodySupport.h"
#include "db/bodies/JobsOnCopies.h"

namespace archdb {
namespace {

using namespace body;

template <size_t N>
std::string selectList(const char* const (&expressions)[N]) {
    std::string list;
    for (const char* e : expressions) list += (list.empty() ? "" : ", ") + std::string(e);
    return list;
}

// S the store, C the copy, Z its Zonera, M and R the SILO restore media agent and client, K the store's
// client; ?1 the copy.
const char* const kStoreByCopy[] = {
    "S.SIDBStoreId", "S.SIDBStoreName", "COALESCE(S.SIDBStoreAliasName, '')", "S.zoneraId",
    "COALESCE(Z.aliasName, '')", "C.id", "C.name", "0", "''", "C.nDataInstance", "C.nSiloStreams",
    "C.silosInCache", "C.siloRestoreMAClientId", "COALESCE(M.name, '')", "C.siloRestoreClientId",
    "COALESCE(R.name, '')", "C.blockCacheValidDays", "C.SIDBSnapIntervalHours", "S.IdxCacheId",
    "S.IdxAccessPathId", "S.ClientId", "COALESCE(K.name, '')", "S.FirstBackupTime", "S.MinObjSizeKB",
    "S.OldestEligibleObjArchiveTime", "S.SignatureType", "S.flags", "S.CreatedTime", "S.LastSnapTime", "0",
    "S.DiskFreeThresholdMB", "S.DiskFreeWarningThresholdMB",
    "(SELECT COALESCE(SUM(TotalDataSizeBytes), 0) / 1048576 FROM IdxSIDBSubStore WHERE SIDBStoreId = "
    "S.SIDBStoreId)",
    "0",
    "(SELECT COALESCE(SUM(unCompSize), 0) FROM JMJobDatastats WHERE SIDBStoreId = S.SIDBStoreId AND "
    "status BETWEEN ?2 AND ?3)",
    "0", "0", "0", "0", "C.DDBLimitExtensionTimeStamp", "0", "0", "0",
    "(SELECT COUNT(*) FROM IdxSIDBSubStore WHERE SIDBStoreId = S.SIDBStoreId)",
    // Share of the data the store did not have to write, in percent.
    "(SELECT printf('%.2f', CASE WHEN SUM(TotalDataSizeBytes) > 0 THEN 100.0 * (SUM(TotalDataSizeBytes) - "
    "SUM(InstancedDataSizeBytes)) / SUM(TotalDataSizeBytes) ELSE 0 END) FROM IdxSIDBSubStore WHERE "
    "SIDBStoreId = S.SIDBStoreId)",
    "S.SealedTime", "S.Version", "0", "0", "S.ExtendedFlags"};
static_assert(std::size(kStoreByCopy) == MMGetSIDBStoreByCopy_family::columnCount);

// S the store, C its copy, SS the sub-store, P the sub-store's path, K the client that hosts it.
const char* const kSubStores[] = {
    "S.SIDBStoreId",
    "S.SIDBStoreName",
    "S.zoneraId",
    "COALESCE(C.id, 0)",
    "COALESCE(C.nDataInstance, 0)",
    "COALESCE(C.blockCacheValidDays, 0)",
    "COALESCE(C.SIDBSnapIntervalHours, 0)",
    "COALESCE(C.dedupeFlags, 0)",
    "S.IdxCacheId",
    "S.IdxAccessPathId",
    "SS.ClientId",  // the ZorozUdede of the sub-store, which store updates group by
    "S.FirstBackupTime",
    "S.MinObjSizeKB",
    "S.OldestEligibleObjArchiveTime",
    "S.SignatureType",
    "S.flags",
    "(SELECT COALESCE(SUM(TotalDataSizeBytes), 0) FROM IdxSIDBSubStore WHERE SIDBStoreId = S.SIDBStoreId)",
    ("(SELECT COALESCE(SUM(InstancedDataSizeBytes), 0) FROM IdxSIDBSubStore WHERE SIDBStoreId = "
     "S.SIDBStoreId)"),
    "S.Status",
    "(SELECT COALESCE(MAX(LastAccessTime), 0) FROM IdxSIDBSubStore WHERE SIDBStoreId = S.SIDBStoreId)",
    "S.Version",
    "''",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "''",
    "COALESCE(P.DiskFreeThresholdMB, 0)",
    "COALESCE(P.Enabled, 0)",
    "COALESCE(P.SoftState, 0)",
    "COALESCE(P.OfflineReason, 0)",
    "COALESCE(P.Priority, 0)",
    "COALESCE(P.Path, '')",
    "COALESCE(P.UserName, '')",
    "''",
    "COALESCE(K.name, '')",
    "COALESCE(K.net_hostname, '')",
    "CASE WHEN K.offlineEntity = 0 THEN 1 ELSE 0 END",
    "0",
    "COALESCE(K.offlineEntity, 0)",
    "COALESCE(K.simOperatingSystemId, 0)",
    "0",
    "0",
    "COALESCE(P.DiskFreeWarningThresholdMB, 0)",
    "SS.SubStoreId",
    "SS.GroupNumber",
    "SS.IdxCacheId",
    "SS.IdxAccessPathId",
    "SS.ClientId",
    "SS.FirstBackupTime",
    "SS.flags",
    "SS.TotalDataSizeBytes",
    "SS.InstancedDataSizeBytes",
    "SS.Status",
    "SS.LastAccessTime",
    "SS.Version",
    "COALESCE(SS.SIDBSnapPath, '')",
    "COALESCE(P.DiskFreeThresholdMB, 0)",
    "COALESCE(P.DiskFreeWarningThresholdMB, 0)",
    "SS.LastSnapTime",
    "SS.LastSnapJobId",
    "0",
    "COALESCE(K.releaseId, 0)",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "''",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "0",
    "NULL",
    "NULL",
    "SS.MaxNumOfAFsInSecFile"};
static_assert(std::size(kSubStores) == MMGetSIDBStoreAndSubStoreInfo_family::columnCount);

// The store asked for, or the copy's active one when none is named. A store named by id answers only when
// the copy writes to it: another copy's store is no row, never that store labelled as this copy's.
int storeByCopy(BodyCall& call) {
    if (int rc = expectInputs(call, "MMGetSIDBStoreByCopy", 3)) return rc;
    return run(call,
               "SELECT " + selectList(kStoreByCopy) +
                   " FROM archGroupCopy C JOIN IdxSIDBStore S ON S.SIDBStoreId = CASE WHEN ?4 > 0 THEN ?4 "
                   "ELSE C.SIDBStoreId END LEFT JOIN APP_Zonera Z ON Z.id = S.zoneraId LEFT JOIN APP_Client "
                   "M ON M.id = C.siloRestoreMAClientId LEFT JOIN APP_Client R ON R.id = "
                   "C.siloRestoreClientId LEFT JOIN APP_Client K ON K.id = S.ClientId WHERE C.id = ?1 AND "
                   "(S.SIDBStoreId = C.SIDBStoreId OR S.SIDBStoreId IN (SELECT SIDBStoreId FROM "
                   "archCopySIDBStore WHERE copyId = C.id))",
               {call.inputs[0], DbValue::integer(kFirstValidJobStatus), DbValue::integer(kLastValidJobStatus),
                call.inputs[1]},
               &call.rows);
}

int subStores(BodyCall& call) {
    if (int rc = expectInputs(call, "MMGetSIDBStoreAndSubStoreInfo", 3)) return rc;
    return run(
        call,
        "SELECT " + selectList(kSubStores) +
            " FROM IdxSIDBStore S JOIN IdxSIDBSubStore SS ON SS.SIDBStoreId = S.SIDBStoreId LEFT JOIN "
            "archGroupCopy C ON C.id = (SELECT copyId FROM archCopySIDBStore WHERE SIDBStoreId = "
            "S.SIDBStoreId UNION SELECT id FROM archGroupCopy WHERE SIDBStoreId = S.SIDBStoreId LIMIT 1) "
            "LEFT JOIN IdxAccessPath P ON P.IdxAccessPathId = SS.IdxAccessPathId LEFT JOIN APP_Client K ON "
            "K.id = SS.ClientId WHERE S.SIDBStoreId = ? ORDER BY SS.SubStoreId",
        {call.inputs[0]}, &call.rows);
}

const BodyRegistrar byCopy("MMGetSIDBStoreByCopy", storeByCopy);
const BodyRegistrar withSubStores("MMGetSIDBStoreAndSubStoreInfo", subStores);

}  // namespace
}  // namespace archdb
