// A fresh database with a small storage-policy world made through the manager client, for the manager
// tests. Every test starts with nothing forced and ends with nothing forced.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestDb.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ForcedResults.h"

class ManagerWorld : public DbTest {
  protected:
    void TearDown() override { managers::clearForcedResults(); }

    // A new policy (and on `tran` when given); fails the test when the client refuses.
    int makePolicy(const std::string& name, DBtran* tran = nullptr);
    // A new copy of the policy with the given flags; fails the test when the client refuses.
    int makeCopy(int policyId, const std::string& name, DBtran* tran = nullptr, long long flags = 0);
    void makePrimary(int policyId, int copyId);

    // Rows of `table` whose `column` is `id`.
    static long long rowsOf(const std::string& table, const std::string& column, int id);

    ArchiveManagerKH client{nullptr};
};
