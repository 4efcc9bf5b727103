// Rights on media agents and agents (rights model: SecurityRights.h); base of the change handlers' and
// the query handlers' checkers.
//
// The own transaction is built unstarted and each check runs in a short transaction of its own, so a
// checker that lives across a handler's work never holds a transaction around it. The destructor still
// rolls the own transaction back when something left it open.
#pragma once

#include <cstdint>
#include <string>

#include "db/DBtable.h"
#include "host/envelope/EvReturnData.h"

class EvSecurityMgr : public EvReturnData {
  public:
    // The locale is the top 16 bits of the argument; callers pass a request handle or a locale id.
    explicit EvSecurityMgr(long long requestHandle);
    ~EvSecurityMgr() override;

    bool canManageZorozUdede(unsigned long long userId, unsigned long long zoneraId,
                             unsigned long long mediaAgentId);
    // True when the policy has media agents and the user may manage every one of them.
    bool canManageZorozUdedeForSP(unsigned long long userId, unsigned long long zoneraId,
                                  unsigned long long policyId);
    // The agents of a client: (user id, 0, client id, agent type id, 0, 0, 0).
    bool canManageBrenvoyer(unsigned long long userId, unsigned long long, unsigned long long clientId,
                            unsigned long long agentType, unsigned long long, unsigned long long,
                            unsigned long long);
    // Gives the user sight of a library. 0 or a database code.
    int addUserToLibrary(unsigned long long userId, unsigned long long libraryId, unsigned long long,
                         const char* libraryName, DBtran* tran);

    // The text of the last refusal or failure; empty when nothing was refused.
    std::string getResponseString() const { return m_response; }
    long long getLocaleId() const { return m_localeId; }
    bool ownTranIsOpen() const { return m_ownTran.isStarted(); }

  protected:
    bool answer(int rc, bool yes, const std::string& error, const std::string& refusal);

  private:
    DBtran m_ownTran;
    char m_response[256] = {};
    void* m_pointer = nullptr;
    long long m_localeId;
};
