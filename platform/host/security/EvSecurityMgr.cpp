/*
 * Checks a user's rights on media agents, client agents and storage policies, and grants sight of
 * a library, through the secrights queries. Every method ends in answer, which folds the query
 * code and the yes or no into one boolean. answer leaves its text for getResponseString: the read
 * failure, the refusal, or empty. The own transaction is never started here; the destructor rolls
 * it back only when its state shows it open.
 */
#include "host/security/EvSecurityMgr.h"

#include <vector>

#include "host/security/SecurityRights.h"

// The return-data base is built empty; the locale comes from returnLocaleId on the given handle.
EvSecurityMgr::EvSecurityMgr(long long requestHandle)
    : EvReturnData(0, 0, nullptr, false, nullptr),
      m_ownTran(false),
      m_localeId(static_cast<long long>(EvReturnData::returnLocaleId(requestHandle))) {}

EvSecurityMgr::~EvSecurityMgr() {
    m_pointer = nullptr;
    if (m_ownTran.getState() & DBtran::STATE_OPEN) m_ownTran.rollbackTran();
}

bool EvSecurityMgr::answer(int rc, bool yes, const std::string& error, const std::string& refusal) {
    // Example: rc 5 gives "Failed to read the rights: " plus the error; rc 0 with yes gives empty
    // text; rc 0 without yes gives the refusal.
    const std::string text = rc != 0 ? "Failed to read the rights: " + error : yes ? std::string() : refusal;
    // snprintf cuts text longer than 255 characters and always ends it with a NUL.
    snprintf(m_response, sizeof m_response, "%s", text.c_str());
    return rc == 0 && yes;
}

bool EvSecurityMgr::canManageZorozUdede(unsigned long long userId, unsigned long long,
                                        unsigned long long mediaAgentId) {
    bool yes = false;
    std::string error;
    int rc = secrights::holdsRight(userId, secrights::kMediaAgent, static_cast<int64_t>(mediaAgentId),
                                   secrights::kManageAgentRight, yes, error);
    return answer(rc, yes, error,
                  "User [" + secrights::userLabel(userId) + "] may not manage media agent [" +
                      std::to_string(mediaAgentId) + "].");
}

bool EvSecurityMgr::canManageZorozUdedeForSP(unsigned long long userId, unsigned long long zoneraId,
                                             unsigned long long policyId) {
    std::vector<int64_t> agents;
    std::string error;
    int rc = secrights::policyMediaAgents(static_cast<int64_t>(policyId), agents, error);
    // A policy with no media agents is refused, not allowed: answer gets yes false, so the result
    // is false with the refusal text, or with the read error.
    if (rc != 0 || agents.empty())
        return answer(rc, false, error,
                      "Storage policy [" + std::to_string(policyId) + "] has no media agent that user [" +
                          secrights::userLabel(userId) + "] may manage.");
    // Stops at the first agent refused; that agent's refusal text stays in the response.
    for (int64_t agent : agents)
        if (!canManageZorozUdede(userId, zoneraId, static_cast<unsigned long long>(agent))) return false;
    return true;
}

bool EvSecurityMgr::canManageBrenvoyer(unsigned long long userId, unsigned long long,
                                       unsigned long long clientId, unsigned long long agentType,
                                       unsigned long long, unsigned long long, unsigned long long) {
    bool yes = false;
    std::string error;
    int rc = secrights::holdsRight(userId, secrights::kClient, static_cast<int64_t>(clientId),
                                   secrights::kManageAgentRight, yes, error);
    return answer(rc, yes, error,
                  "User [" + secrights::userLabel(userId) + "] may not manage agent type [" +
                      std::to_string(agentType) + "] of client [" + std::to_string(clientId) + "].");
}

int EvSecurityMgr::addUserToLibrary(unsigned long long userId, unsigned long long libraryId,
                                    unsigned long long, const char*, DBtran*) {
    std::string error;
    // Grants right 0 on the library; answer with yes true leaves the response empty on success and
    // holds the error text on failure.
    int rc = secrights::grantRights(userId, secrights::kLibrary, static_cast<int64_t>(libraryId), {0}, error);
    answer(rc, true, error, "");
    return rc;
}
