// Stand-in of the procedure that seals the active deduplication stores of a copy and starts new ones in
// their place: one row per sealed store, or one refusal row whose first column is the refusal code. Every
// store is checked before any is sealed, so a refusal changes nothing.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

// Refusal codes, in the first column of a refusal row.
constexpr int kMoveInProgress = 53049;
constexpr int kUsesGlobalDeduplication = -200;
constexpr int kNotDeduplicated = -100;
constexpr int kUnderReconstruction = -6;
constexpr int kNothingToSeal = -3;

constexpr int kDeduplicationFlag = 0x40000;
// IdxSIDBStore.Status of a store being rebuilt and of one being moved.
constexpr int kStoreReconstructing = 2;
constexpr int kStoreMoving = 3;

int refusalRow(BodyCall& call, int code) {
    call.rows.push_back({DbValue::integer(code), DbValue::integer(0), DbValue::text(""), DbValue::integer(0),
                         DbValue::text(""), DbValue::integer(0), DbValue::integer(0)});
    return 0;
}

int sealStores(BodyCall& call) {
    if (int rc = expectInputs(call, "archCopyStartNewSIDBStore", 3)) return rc;
    const int64_t copyId = intInput(call, 0), reason = intInput(call, 1), storeId = intInput(call, 2);
    std::vector<DbRow> copy;
    if (int rc = run(call, "SELECT dedupeFlags FROM archGroupCopy WHERE id = ?", {DbValue::integer(copyId)},
                     &copy))
        return rc;
    if (copy.empty() || (copy[0][0].asInt() & kDeduplicationFlag) == 0)
        return refusalRow(call, kNotDeduplicated);
    int64_t global = 0;
    if (int rc = scalar(call, "SELECT COUNT(*) FROM archCopyToGlobalPolicy WHERE copyId = ?",
                        {DbValue::integer(copyId)}, global))
        return rc;
    if (global > 0) return refusalRow(call, kUsesGlobalDeduplication);

    // The copy's stores not sealed yet, or the one store asked for, with whether each holds any job data.
    std::vector<DbRow> stores;
    if (int rc = run(
            call,
            "SELECT S.SIDBStoreId, S.SIDBStoreName, S.Status, (SELECT COUNT(*) FROM JMJobDatastats J WHERE "
            "J.SIDBStoreId = S.SIDBStoreId) FROM IdxSIDBStore S WHERE S.SealedTime = 0 AND (?2 = 0 OR "
            "S.SIDBStoreId = ?2) AND S.SIDBStoreId IN (SELECT SIDBStoreId FROM archCopySIDBStore WHERE "
            "copyId = ?1 UNION SELECT SIDBStoreId FROM archGroupCopy WHERE id = ?1) ORDER BY S.SIDBStoreId",
            {DbValue::integer(copyId), DbValue::integer(storeId)}, &stores))
        return rc;
    for (const DbRow& s : stores) {
        if (s[2].asInt() == kStoreMoving) return refusalRow(call, kMoveInProgress);
        if (s[2].asInt() == kStoreReconstructing) return refusalRow(call, kUnderReconstruction);
    }
    bool anyData = false;
    for (const DbRow& s : stores) anyData = anyData || s[3].asInt() > 0;
    if (!anyData) return refusalRow(call, kNothingToSeal);

    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    const std::vector<DbValue> now{DbValue::integer(nowSeconds())};
    for (const DbRow& s : stores) {
        const DbValue oldId = s[0];
        // The new store takes the old one's settings and partitions.
        int rc =
            run(call,
                "INSERT INTO IdxSIDBStore (SIDBStoreName, SIDBStoreAliasName, zoneraId, flags, IdxCacheId, "
                "IdxAccessPathId, ClientId, MinObjSizeKB, SignatureType, CreatedTime, Version, "
                "DiskFreeThresholdMB, DiskFreeWarningThresholdMB, ExtendedFlags) SELECT '', "
                "SIDBStoreAliasName, zoneraId, flags, IdxCacheId, IdxAccessPathId, ClientId, MinObjSizeKB, "
                "SignatureType, ?2, Version, DiskFreeThresholdMB, DiskFreeWarningThresholdMB, ExtendedFlags "
                "FROM IdxSIDBStore WHERE SIDBStoreId = ?1",
                {oldId, now[0]});
        if (rc != 0) return rc;
        const DbValue newId = DbValue::integer(lastInsertId(call));
        const std::string newName = s[1].asText() + "_" + std::to_string(newId.asInt());
        const std::vector<std::pair<const char*, std::vector<DbValue>>> steps = {
            {"UPDATE IdxSIDBStore SET SIDBStoreName = ?2 WHERE SIDBStoreId = ?1",
             {newId, DbValue::text(newName)}},
            {"INSERT INTO IdxSIDBSubStore (SIDBStoreId, zoneraId, GroupNumber, IdxCacheId, IdxAccessPathId, "
             "ClientId, flags, CreatedTime, Version, SIDBSnapPath) SELECT ?2, zoneraId, GroupNumber, "
             "IdxCacheId, IdxAccessPathId, ClientId, flags, ?3, Version, SIDBSnapPath FROM IdxSIDBSubStore "
             "WHERE SIDBStoreId = ?1 ORDER BY SubStoreId",
             {oldId, newId, now[0]}},
            {"UPDATE IdxSIDBStore SET SealedTime = ?2, SealedReason = ?3 WHERE SIDBStoreId = ?1",
             {oldId, now[0], DbValue::integer(reason)}},
            {"UPDATE IdxSIDBSubStore SET SealedTime = ?2 WHERE SIDBStoreId = ?1", {oldId, now[0]}},
            {"INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (?1, ?2, 0)",
             {DbValue::integer(copyId), newId}},
            {"UPDATE archGroupCopy SET SIDBStoreId = ?2 WHERE id = ?1 AND SIDBStoreId IN (0, ?3)",
             {DbValue::integer(copyId), newId, oldId}},
            // Copies of other policies that deduplicate into this store (a global deduplication policy's)
            // write into the new one from now on, as the policy's own copy does.
            {"UPDATE archGroupCopy SET SIDBStoreId = ?2 WHERE SIDBStoreId = ?1", {oldId, newId}},
        };
        for (const auto& [sql, binds] : steps)
            if ((rc = run(call, sql, binds))) return rc;
        call.rows.push_back({DbValue::integer(copyId), oldId, DbValue::text(s[1].asText()), newId,
                             DbValue::text(newName), DbValue::integer(0), DbValue::integer(reason)});
    }
    return unit.commit();
}

const BodyRegistrar registrar("archCopyStartNewSIDBStore", sealStores);

}  // namespace
}  // namespace archdb
