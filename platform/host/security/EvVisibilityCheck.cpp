/*
 * Decides what a user may see: everything, a client, a library or a storage policy, each with one
 * or two secrights reads. Each check ends in the inherited answer. refusalIf builds the refusal
 * text only when the read worked and said no, so an allowed user costs no name lookup.
 */
#include "host/security/EvVisibilityCheck.h"

#include "host/security/SecurityRights.h"

namespace {

// Example: user 7, named ops, and library 12 give "User [ops] may not see library [12]."
std::string seeRefusal(unsigned long long userId, const char* what, unsigned long long id) {
    return "User [" + secrights::userLabel(userId) + "] may not see " + what + " [" + std::to_string(id) +
           "].";
}

// The refusal text only when there is a refusal: naming the user reads the database, and lists ask
// thousands of times for a yes.
template <class Refusal>
std::string refusalIf(int rc, bool yes, Refusal refusal) {
    // On a read failure the text is also empty, since answer then reports the error instead.
    return rc == 0 && !yes ? refusal() : std::string();
}

}  // namespace

bool EvVisibilityCheck::canSeeAll(unsigned long long userId, unsigned long long) {
    bool yes = false;
    std::string error;
    int rc = secrights::isAdministrator(userId, yes, error);
    return answer(rc, yes, error, refusalIf(rc, yes, [&] {
                      return "User [" + secrights::userLabel(userId) + "] may not see everything.";
                  }));
}

bool EvVisibilityCheck::canSeeClient(unsigned long long userId, unsigned long long clientId) {
    bool yes = false;
    std::string error;
    int rc = secrights::holdsAnyRight(userId, secrights::kClient, static_cast<int64_t>(clientId), yes, error);
    // The same id is tried as a media agent only when no client right was found; a right of either
    // type lets the user see it.
    if (rc == 0 && !yes)
        rc = secrights::holdsAnyRight(userId, secrights::kMediaAgent, static_cast<int64_t>(clientId), yes,
                                      error);
    return answer(rc, yes, error, refusalIf(rc, yes, [&] { return seeRefusal(userId, "client", clientId); }));
}

bool EvVisibilityCheck::canSeeLibrary(unsigned long long userId, unsigned long long libraryId) {
    bool yes = false;
    std::string error;
    int rc =
        secrights::holdsAnyRight(userId, secrights::kLibrary, static_cast<int64_t>(libraryId), yes, error);
    return answer(rc, yes, error,
                  refusalIf(rc, yes, [&] { return seeRefusal(userId, "library", libraryId); }));
}

bool EvVisibilityCheck::isHideEnabled(int userId) {
    bool admin = false;
    std::string error;
    // A failed read hides rather than shows.
    if (secrights::isAdministrator(static_cast<uint64_t>(userId), admin, error) != 0) return true;
    return !admin;
}

int EvVisibilityCheck::canUserSeeNonBnyNode(unsigned long long userId, unsigned long long& a,
                                            unsigned long long& b, unsigned long long, int,
                                            unsigned long long policyId) {
    bool yes = false, admin = false;
    std::string error;
    int rc = secrights::holdsAnyRight(userId, secrights::kStoragePolicy, static_cast<int64_t>(policyId), yes,
                                      error);
    // Administration is read only once sight is granted; an error in this read turns the whole
    // answer into a failure.
    if (rc == 0 && yes) rc = secrights::isAdministrator(userId, admin, error);
    const bool sees = answer(
        rc, yes, error, refusalIf(rc, yes, [&] { return seeRefusal(userId, "storage policy", policyId); }));
    // Example: a right on the policy and no admin row give a 1, b 0, result 1; a read failure
    // gives all three 0.
    a = sees ? 1 : 0;
    b = sees && admin ? 1 : 0;
    return sees ? 1 : 0;
}

int EvVisibilityCheck::GetCapabilityBitsToLook(unsigned long long, unsigned long long, unsigned long long a,
                                               unsigned long long b, unsigned long long& bits) {
    // Example: a 1 and b 1 give bits 0x3; a 1 and b 0 give 0x1.
    bits = (a ? 0x1 : 0) | (b ? 0x2 : 0);
    return 0;
}
