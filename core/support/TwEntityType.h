#pragma once

namespace TwEntities {

// Entity types that the handlers name in permission tests and audit records.
enum EntityType : int {
    kMediaAgentEntity = 11,
    kStoragePolicyEntity = 17,
    kStoragePolicyCopyEntity = 18,
    kDedupStoreEntity = 115,
    kKeyProviderEntity = 178,
};

}  // namespace TwEntities
