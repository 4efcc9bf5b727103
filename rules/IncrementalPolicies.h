// Whether the data paths of a storage policy still suit the policies tied to it as incremental policies,
// asked after its copies' data paths changed.
#pragma once

#include <string>

#include "Db/Tbl/archGroup.h"

namespace rules {

// The names of the policies that use `policyId` as their incremental policy and whose data paths do not
// suit it, joined by ", "; empty when every one suits it.
std::string incompatibleIncrementalPolicyUsers(int policyId);
// Whether the policy's own incremental policy (incrSP above 0) has data paths that do not suit it.
bool incrementalPolicyIncompatible(const ArchGroup_t& policy);

}  // namespace rules
