// Stand-in of the incremental policy compatibility batch: the default copies of the two policies are
// compared by their index cache, then by their data-path selection flags, then by their drive pools.
#include "db/bodies/BodyReader.h"
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

// Driven from the few index caches: every deduplicated store adds an access path, so a walk from the copy's
// media agents to their access paths would grow with the stores.
constexpr const char* kIndexCaches =
    "SELECT IC.IdxCacheId FROM IdxCache IC WHERE IC.IdxCacheType = 1 AND EXISTS (SELECT 1 FROM MMDataPath CF "
    "JOIN MMDrivePool DP ON DP.DrivePoolId = CF.DrivePoolId "
    "JOIN IdxAccessPath IAP ON IAP.IdxCacheId = IC.IdxCacheId AND IAP.ClientId = DP.ClientId "
    "WHERE CF.CopyId = ?)";
constexpr const char* kDrivePools =
    "SELECT DISTINCT DrivePoolId FROM MMDataPath WHERE CopyId = ? AND DrivePoolId IS NOT NULL";
// Bits 8 and 16 (alternate data paths when resources are offline or busy) and 512 (load balancing): a
// copy with none of them uses its preferred data path only.
constexpr int64_t kDataPathChoiceFlags = 536;

std::vector<int64_t> firstColumn(const std::vector<DbRow>& rows) {
    std::vector<int64_t> v;
    for (const DbRow& r : rows) v.push_back(r.front().asInt());
    return v;
}

int isIncrPolicyCompatible(BodyCall& call) {
    if (int rc = checkInputCount(call, "ArchIsIncrPolicyCompatible", 2)) return rc;
    BodyReader db(call);
    const char* defaultCopy = "SELECT defaultCopy FROM archGroup WHERE id = ?";
    DbValue mainCopy = db.value(defaultCopy, {call.inputs[0]});
    DbValue incrCopy = db.value(defaultCopy, {call.inputs[1]});

    auto answer = [&](int compatible, int why) {
        if (db.status()) return db.status();
        call.rows.push_back({DbValue::integer(compatible), DbValue::integer(why)});
        return 0;
    };

    // One index cache each, the same one.
    std::vector<int64_t> mainCaches = firstColumn(db.rows(kIndexCaches, {mainCopy}));
    std::vector<int64_t> incrCaches = firstColumn(db.rows(kIndexCaches, {incrCopy}));
    if (mainCaches.size() == 1 && incrCaches.size() == 1 && mainCaches == incrCaches) return answer(1, 0);

    // Neither copy ever leaves its preferred data path. A copy that is not there has no flags to pass.
    const char* copyFlags = "SELECT flags FROM archGroupCopy WHERE id = ?";
    DbValue mainFlags = db.value(copyFlags, {mainCopy});
    DbValue incrFlags = db.value(copyFlags, {incrCopy});
    if (!mainFlags.isNull() && !incrFlags.isNull() && (mainFlags.asInt() & kDataPathChoiceFlags) == 0 &&
        (incrFlags.asInt() & kDataPathChoiceFlags) == 0)
        return answer(1, 0);

    std::vector<int64_t> mainPools = firstColumn(db.rows(kDrivePools, {mainCopy}));
    std::vector<int64_t> incrPools = firstColumn(db.rows(kDrivePools, {incrCopy}));
    size_t shared = 0;
    for (int64_t pool : mainPools)
        for (int64_t other : incrPools) shared += pool == other;
    if (shared == 0) return answer(0, 1);
    if (shared == mainPools.size() && mainPools.size() == incrPools.size()) return answer(1, 0);
    return answer(0, 2);
}

const BodyRegistrar registrar("ArchIsIncrPolicyCompatible", isIncrPolicyCompatible);

}  // namespace
}  // namespace archdb
