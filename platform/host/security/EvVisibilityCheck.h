// The query handlers' visibility checker: what a user may see.
#pragma once

#include "host/security/EvSecurityMgr.h"

class EvVisibilityCheck : public EvSecurityMgr {
  public:
    explicit EvVisibilityCheck(long long requestHandle) : EvSecurityMgr(requestHandle) {}
    ~EvVisibilityCheck() override {}

    // Everything: administrators.
    bool canSeeAll(unsigned long long userId, unsigned long long);
    // A client or media agent: administrators and users with any right on it.
    bool canSeeClient(unsigned long long userId, unsigned long long clientId);
    bool canSeeLibrary(unsigned long long userId, unsigned long long libraryId);
    // Lists are filtered by the user's rights for everyone but administrators.
    bool isHideEnabled(int userId);
    // 1 when the user may see the storage policy (any right on it), else 0. `a` is 1 when they may see
    // it, `b` 1 when they administer.
    int canUserSeeNonBnyNode(unsigned long long userId, unsigned long long& a, unsigned long long& b,
                             unsigned long long scope, int entityKind, unsigned long long policyId);
    // The capabilities the two values of canUserSeeNonBnyNode give for any selector: bit 0x1 sight of the
    // policy, 0x2 administration; 0 bits when neither. Result 0.
    int GetCapabilityBitsToLook(unsigned long long selector, unsigned long long subSelector,
                                unsigned long long a, unsigned long long b, unsigned long long& bits);
};
