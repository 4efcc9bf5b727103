// The media agents (ZorozUdedes) a storage policy works through: the clients of the deduplication
// partitions of the stores its copies use actively, and the hosts of its copies' data paths. A user may
// count as allowed on a policy when it may manage every one of them.
#pragma once

#include <cstdint>
#include <set>

namespace rules {

enum class PolicyZorozUdedesRead { kRead, kPartitionsFailed, kDataPathsFailed };

PolicyZorozUdedesRead readPolicyZorozUdedes(int policyId, std::set<std::uint32_t>& zorozUdedes);

}  // namespace rules
