// The change handlers' rights checker.
#pragma once

#include "host/security/EvSecurityMgr.h"

class EvSecurityCheck : public EvSecurityMgr {
  public:
    explicit EvSecurityCheck(long long requestHandle) : EvSecurityMgr(requestHandle) {}
    ~EvSecurityCheck() override {}

    // Server-wide configuration (the master keys): administrators only.
    bool canManageKeelhall(unsigned long long userId, int);
};
