// The permission test of a storage policy or copy change: the permission on the entity first; when that
// is refused and the media-agent check is on (EvArchMgr::doMACheck), rights on the policy's media agents
// may still allow the change. Without the setting a refusal stands.
#pragma once

#include <string>

class EvArchMgr;
class EvArchMgrXML;

struct ChangePermission {
    unsigned int userId;
    int permission;
    int entityType;
    long long entityId;
    long long zoneraId;
    long long policyId;  // the policy whose media agents may allow the change
};

// "Operation [operation] for Storage Policy [policyName] denied.\n\nreason\n": what a refusal says.
std::string permissionRefusalText(const char* operation, const char* policyName, const std::string& reason);

// True when allowed. On refusal `reason` holds the permission checker's reason.
bool testChangePermission(EvArchMgr& mgr, long long localeId, const ChangePermission& asked,
                          std::string& reason);

// The same test in an XML change handler, on its handler object's locale. On refusal the object holds
// error 0x230006ed with the refusal text naming `operation` and `policyName`, its response (which rolls its
// transaction back) is written into `xml`, and then its alert goes out with condition 12 and that text:
// the handler returns false at once.
bool testChangePermission(EvArchMgrXML& mgr, const ChangePermission& asked, const char* operation,
                          const char* policyName, std::string& xml);
