/*
 * Answers permission questions for one user through secrights and grants creator rights on new
 * storage policies and copies. The constructor asks the TranWrapper for a transaction and keeps
 * the resulting code as the status. The destructor commits only when the transaction is the
 * wrapper's own. Each refusal or read failure goes through refuse, which keeps the text for
 * getUTF8ErrorMessage and writes it to the debug log.
 */
#include "host/security/EvSecurityNew.h"

#include "host/security/SecurityRights.h"

void EvSecurityNew::refuse(const char* tag, std::string text) {
    m_errorText = std::move(text);
    m_event.Debug(tag, "%s", m_errorText.c_str());
}

EvSecurityNew::EvSecurityNew(DBtran* tran, int localeId)
    : m_status(0), m_localeId(localeId), m_tran(tran, "EvSecurityNew") {
    std::string scratch;
    // A failure is only recorded in m_status; the checks below still run, so callers read
    // getStatus to notice it.
    m_status = m_tran.ensureTran(&scratch);
}

EvSecurityNew::~EvSecurityNew() {
    std::string scratch;
    m_tran.commitIfOwnTran(&scratch);
}

int EvSecurityNew::hasPermissionForUserOnEntity(bool& allowed, int permission, unsigned int userId,
                                                int entityType, long long entityId, int, int, int, int, int,
                                                int, int, int) {
    // Reset first, so a read failure leaves allowed false even when the caller passed it in as
    // true.
    allowed = false;
    std::string error;
    int rc = secrights::holdsRight(userId, entityType, entityId, permission, allowed, error);
    if (rc != 0) {
        refuse("EvSecurityNew::hasPermissionForUserOnEntity",
               "Failed to read the rights of user [" + std::to_string(userId) + "]: " + error);
        return rc;
    }
    // A refusal is not an error: the return stays 0, and only allowed and the error text tell the
    // two apart.
    if (!allowed)
        refuse("EvSecurityNew::hasPermissionForUserOnEntity",
               "User [" + secrights::userLabel(userId) + "] does not have permission [" +
                   std::to_string(permission) + "] on entity [" + std::to_string(entityType) + ":" +
                   std::to_string(entityId) + "].");
    return 0;
}

int EvSecurityNew::hasPermissionWithoutAssociation(bool& allowed, unsigned int userId, int permission) {
    // Entity type kNoEntity with id 0, so only a right row stored on no entity, or an
    // administrator row, grants it.
    return hasPermissionForUserOnEntity(allowed, permission, userId, secrights::kNoEntity, 0);
}

bool EvSecurityNew::hasUserAllPermissionsOnZonera(unsigned int userId) {
    bool yes = false;
    std::string error;
    if (secrights::isAdministrator(userId, yes, error) != 0)
        refuse("EvSecurityNew::hasUserAllPermissionsOnZonera",
               "Failed to read the rights of user [" + std::to_string(userId) + "]: " + error);
    else if (!yes)
        refuse("EvSecurityNew::hasUserAllPermissionsOnZonera",
               "User [" + secrights::userLabel(userId) + "] does not have every permission in the domain.");
    // On a read failure yes stays false, so the user is treated as lacking the permissions.
    return yes;
}

int EvSecurityNew::grantCreatorRights(const char* tag, unsigned int userId, int entityType, int entityId,
                                      const std::vector<int>& rights) {
    std::string error;
    int rc = secrights::grantRights(userId, entityType, entityId, rights, error);
    // Only the database error is kept, with no user or entity prefix.
    if (rc != 0) refuse(tag, error);
    return rc;
}

int EvSecurityNew::setStoragePolicyCreatorPermissions(unsigned int userId, int policyId, bool, DBtran*) {
    return grantCreatorRights("EvSecurityNew::setStoragePolicyCreatorPermissions", userId,
                              secrights::kStoragePolicy, policyId, secrights::policyCreatorRights());
}

int EvSecurityNew::setStoragePolicyCopyCreatorPermissions(unsigned int userId, int copyId, bool, DBtran*) {
    return grantCreatorRights("EvSecurityNew::setStoragePolicyCopyCreatorPermissions", userId,
                              secrights::kStoragePolicyCopy, copyId, secrights::copyCreatorRights());
}
