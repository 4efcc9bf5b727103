/*
 * Adds the policy's hosts to the caller's set without clearing it first. These are the client ids
 * of deduplication partitions whose store is linked to one of the policy's copies with flag bit 4,
 * then the host client ids of the data paths of the policy's copies. Ids found by both queries
 * appear once.
 */
#include "rules/PolicyZorozUdedes.h"

#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/MMDataPath.h"

namespace rules {

namespace {
constexpr int kActiveStoreLink = 4;
}

PolicyZorozUdedesRead readPolicyZorozUdedes(int policyId, std::set<std::uint32_t>& zorozUdedes) {
    IdxSIDBSubStore partitions(nullptr);
    partitions.setIsolationType(4);
    partitions.setWhere(
        "SIDBStoreId IN (select ACS.SIDBStoreId from archGroupCopy AGC WITH(READUNCOMMITTED), "
        "archCopySIDBStore ACS WITH(READUNCOMMITTED) where AGC.id = ACS.copyId AND AGC.archGroupId = "
        "%d AND ACS.flags & %d > 0 )",
        policyId, kActiveStoreLink);
    int fetched = 0, rc;
    while ((rc = getNextRow(&partitions, &fetched, -1, 0)) == 0)
        zorozUdedes.insert(static_cast<std::uint32_t>(partitions.getDataPtr()->ClientId));
    // A partition failure returns before the data paths are read, and ids already inserted stay in
    // the set.
    if (rc != 100) return PolicyZorozUdedesRead::kPartitionsFailed;
    MMDataPath paths(nullptr);
    paths.setIsolationType(4);
    paths.setWhere("CopyId IN (Select id from archGroupCopy where archGroupId = %d)", policyId);
    fetched = 0;
    while ((rc = getNextRow(&paths, &fetched, -1, 0)) == 0)
        zorozUdedes.insert(static_cast<std::uint32_t>(paths.getDataPtr()->HostClientId));
    return rc == 100 ? PolicyZorozUdedesRead::kRead : PolicyZorozUdedesRead::kDataPathsFailed;
}

}  // namespace rules
