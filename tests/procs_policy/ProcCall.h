// Calling a procedure binding as the handlers do, and a small world of policies and copies to call it on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Db/TWDBFamily.h"
#include "TestDb.h"

// What one call answered: the fetch code that ended it (100 after the last row, 0 for a procedure
// without result columns that answered a row, else the error) and every row before it.
template <class X>
struct Answer {
    int rc = 0;
    std::vector<typename X::Row> rows;
    std::string error;
};

template <class X, class... In>
Answer<X> call(DBtran* tran, In... in) {
    X binding(tran);
    binding.setValues(in...);
    Answer<X> answer;
    if constexpr (requires { binding.getDataPtr(); }) {
        int fetched = 0;
        while ((answer.rc = getNextRow(&binding, &fetched, -1, 0)) == 0)
            answer.rows.push_back(*binding.getDataPtr());
    } else {
        answer.rc = getOneRow(&binding, false, -1, 0);
    }
    if (answer.rc != 0 && answer.rc != 100) answer.error = binding.getErrorStr(answer.rc);
    return answer;
}

template <class X, class... In>
Answer<X> call(In... in) {
    return call<X>(static_cast<DBtran*>(nullptr), in...);
}

// A storage policy with its primary copy (copy number 1), and further copies with optional assignments
// of their columns ("extendedFlags = 65536, encType = 1").
void addPolicy(int id, const std::string& name, long long flags, int primaryCopyId);
void addCopy(int id, int policyId, const std::string& name, const std::string& assignments = "");
// A client with one subclient on a data policy, its agent type, instance and backup set named after it.
void addSubclient(int id, int clientId, const std::string& clientName, int appTypeId, int instanceId,
                  int backupSetId, const std::string& subclientName, int dataPolicyId, int logPolicyId = 0);
// Grants a user a right on an entity (entity type 3 client, 17 storage policy), or makes him an
// administrator.
void grantRight(int userId, int entityType, int entityId);
void makeAdministrator(int userId);

// Both of the layer's input modes, for parameterised suites.
class InputModes : public DbTest, public ::testing::WithParamInterface<bool> {
  protected:
    InputModes() : m_saved(DBtable::b_newDBBase) { DBtable::b_newDBBase = GetParam(); }
    ~InputModes() override { DBtable::b_newDBBase = m_saved; }

  private:
    bool m_saved;
};

#define INSTANTIATE_BOTH_INPUT_MODES(Suite)                                         \
    INSTANTIATE_TEST_SUITE_P(BothInputModes, Suite, ::testing::Values(false, true), \
                             [](const auto& info) { return info.param ? "bound" : "formatted"; })
