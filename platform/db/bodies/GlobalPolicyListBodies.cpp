// Stand-ins of the lists of global policies a copy can be tied to, and of the copies that depend on a
// storage pool or a library. Global policies are marked in archGroup.flags (see GlobalPolicyBodies.cpp);
// a policy's retention is that of its primary copy. The callers test the user's rights on each row.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

// The copies whose data paths reach the library bound to ?N through their drive pool's master pool.
std::string copiesOnLibrary(int libraryParam) {
    return "SELECT dp.CopyId FROM MMDataPath dp JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId "
           "JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId WHERE m.LibraryId = ?" +
           std::to_string(libraryParam);
}

// Global deduplication policies other than the asking policy; a library or media agent above 0 keeps
// those whose primary copy has a data path on it.
int globalDedupePolicyList(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archGlobalDedupePolicyList", 3)) return rc;
    return body::run(
        call,
        std::string("SELECT g.id, g.name FROM archGroup g WHERE (g.flags & 256) <> 0 AND g.id <> ?3 "
                    "AND (?1 <= 0 OR g.defaultCopy IN (") +
            copiesOnLibrary(1) +
            ")) AND (?2 <= 0 OR EXISTS (SELECT 1 FROM MMDataPath dp WHERE dp.CopyId = "
            "g.defaultCopy AND dp.HostClientId = ?2)) ORDER BY g.name, g.id",
        {call.inputs[0], call.inputs[1], call.inputs[2]}, &call.rows);
}

int globalPolicyList(BodyCall& call, const char* procedure, const char* condition) {
    if (int rc = body::expectInputs(call, procedure, 2)) return rc;
    return body::run(call,
                     std::string("SELECT g.id, g.name, g.maxStreams, IFNULL(r.retentionDays, 0), "
                                 "IFNULL(r.fullCycles, 0) FROM archGroup g LEFT JOIN archAgingRule r ON "
                                 "r.copyId = g.defaultCopy WHERE ") +
                         condition + " AND g.id <> ?1 ORDER BY g.name, g.id",
                     {call.inputs[0]}, &call.rows);
}

int globalAuxCopyPolicyList(BodyCall& call) {
    return globalPolicyList(call, "archGlobalAuxCopyPolicyList", "(g.flags & 16384) <> 0");
}

// Global storage policies that do not deduplicate (policy flag 0x20).
int globalNonDedupePolicyList(BodyCall& call) {
    return globalPolicyList(call, "archGlobalNonDedupePolicyList",
                            "(g.flags & 8388608) <> 0 AND (g.flags & 32) = 0");
}

// Entity type 160: a storage pool, which is the global deduplication policy of that id; its dependent
// copies are those linked to it. Entity type 9: a library; its dependent copies are those with a data
// path on it. Any other type has none.
int dependentCopyListByEntity(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchGetDependentCopyListByEntity", 2)) return rc;
    const int64_t entityId = body::intInput(call, 0), entityType = body::intInput(call, 1);
    std::string which;
    if (entityType == 160)
        which = "l.globalPolicyId = ?1";
    else if (entityType == 9)
        which = "c.id IN (" + copiesOnLibrary(1) + ")";
    else
        return 0;
    return body::run(call,
                     "SELECT g.id, g.name, c.id, c.name, c.type, c.dedupeFlags, IFNULL(pool.id, 0), "
                     "IFNULL(pool.name, ''), IFNULL(r.retentionDays, 0), IFNULL(r.fullCycles, 0) "
                     "FROM archGroupCopy c JOIN archGroup g ON g.id = c.archGroupId "
                     "LEFT JOIN archCopyToGlobalPolicy l ON l.copyId = c.id "
                     "LEFT JOIN archGroup pool ON pool.id = l.globalPolicyId "
                     "LEFT JOIN archAgingRule r ON r.copyId = c.id WHERE " +
                         which + " ORDER BY g.name, c.name, c.id",
                     {num(entityId)}, &call.rows);
}

const BodyRegistrar dedupeList("archGlobalDedupePolicyList", globalDedupePolicyList);
const BodyRegistrar auxCopyList("archGlobalAuxCopyPolicyList", globalAuxCopyPolicyList);
const BodyRegistrar nonDedupeList("archGlobalNonDedupePolicyList", globalNonDedupePolicyList);
const BodyRegistrar dependentCopies("ArchGetDependentCopyListByEntity", dependentCopyListByEntity);

}  // namespace
}  // namespace archdb
