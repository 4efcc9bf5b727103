// The permission test of a storage policy or copy change: the permission on the entity first; when that
// is refused and the media-agent check is on (EvArchMgr::doMACheck), rights on the policy's media agents
// may still allow the change. Without the setting a refusal stands.
#pragma once

#include <string>

class EvArchMgr;

struct ChangePermission {
    unsigned int userId;
    int permission;
    int entityType;
    long long entityId;
    long long zoneraId;
    long long policyId;  // the policy whose media agents may allow the change
};

// True when allowed. On refusal `reason` holds the permission checker's reason.
bool testChangePermission(EvArchMgr& mgr, long long localeId, const ChangePermission& asked,
                          std::string& reason);
