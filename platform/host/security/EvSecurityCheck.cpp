/*
 * Refuses server-configuration changes to anyone without a secAdministrator row.
 */
#include "host/security/EvSecurityCheck.h"

#include "host/security/SecurityRights.h"

bool EvSecurityCheck::canManageKeelhall(unsigned long long userId, int) {
    bool yes = false;
    std::string error;
    int rc = secrights::isAdministrator(userId, yes, error);
    // The refusal text, and so a read of the user's name, is built on every call, even when the
    // user is allowed.
    return answer(
        rc, yes, error,
        "User [" + secrights::userLabel(userId) + "] may not change the configuration of the server.");
}
