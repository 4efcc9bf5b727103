#include "core/PermissionTest.h"

#include "core/EvArchMgr.h"
#include "host/EvSecurityCheck.h"
#include "host/EvSecurityNew.h"

bool testChangePermission(EvArchMgr& mgr, long long localeId, const ChangePermission& asked,
                          std::string& reason) {
    EvSecurityCheck rights(localeId);
    EvSecurityNew security(nullptr, static_cast<int>(localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, asked.permission, asked.userId, asked.entityType,
                                          asked.entityId, 0, 0, 0, 0, 0, 0, 0, 0);
    if (!allowed && mgr.doMACheck())
        allowed =
            rights.canManageZorozUdedeForSP(asked.userId, static_cast<unsigned long long>(asked.zoneraId),
                                            static_cast<unsigned long long>(asked.policyId));
    reason = allowed ? std::string() : security.getUTF8ErrorMessage();
    return allowed;
}
