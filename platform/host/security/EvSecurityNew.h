// Permission of a user on an entity (rights model: SecurityRights.h), on the caller's transaction or on
// one of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/log/EvEvent.h"
#include "host/security/TranWrapper.h"

class EvSecurityNew {
  public:
    EvSecurityNew(DBtran* tran, int localeId);
    virtual ~EvSecurityNew();
    EvSecurityNew(const EvSecurityNew&) = delete;
    EvSecurityNew& operator=(const EvSecurityNew&) = delete;

    // Sets `allowed` when the user holds the permission on the entity; on refusal the error text says
    // why. Returns 0, or a database code when the rights could not be read (`allowed` stays false).
    int hasPermissionForUserOnEntity(bool& allowed, int permission, unsigned int userId, int entityType,
                                     long long entityId, int = 0, int = 0, int = 0, int = 0, int = 0, int = 0,
                                     int = 0, int = 0);
    // A permission that needs no entity: a right held on no entity (type 0, id 0).
    int hasPermissionWithoutAssociation(bool& allowed, unsigned int userId, int permission);
    // True when the user holds every permission in the domain: an administrator.
    bool hasUserAllPermissionsOnZonera(unsigned int userId);
    // Owner rights of the creating user on a new policy or copy, written on the thread's connection so
    // that they belong to the creating transaction. 0 or a database code.
    int setStoragePolicyCreatorPermissions(unsigned int userId, int policyId, bool checkMediaAgents,
                                           DBtran* tran);
    int setStoragePolicyCopyCreatorPermissions(unsigned int userId, int copyId, bool checkMediaAgents,
                                               DBtran* tran);

    std::string getUTF8ErrorMessage() const { return m_errorText; }
    int getStatus() const { return m_status; }
    int getLocaleId() const { return m_localeId; }

  private:
    // Keeps the reason and writes it to the service log.
    void refuse(const char* tag, std::string text);
    int grantCreatorRights(const char* tag, unsigned int userId, int entityType, int entityId,
                           const std::vector<int>& rights);

    int m_status;
    int m_localeId;
    std::string m_errorText;
    EvEvent m_event;
    TranWrapper m_tran;
};
