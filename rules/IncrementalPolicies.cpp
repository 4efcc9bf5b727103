/*
 * Answers, through the ArchIsIncrPolicyCompatible cursor, whether policies and their incremental
 * policies still match, both for a policy's users and for the policy itself.
 */
#include "rules/IncrementalPolicies.h"

#include "Db/Cursor/ArchIsIncrPolicyCompatible.h"

namespace rules {

namespace {

bool incompatible(int policyId, int incrementalPolicyId) {
    ArchIsIncrPolicyCompatible compatible(nullptr);
    compatible.setIsolationType(4);
    compatible.setValues(policyId, incrementalPolicyId);
    // A failed or empty read counts as compatible; only a read row whose flag is 0 counts as
    // incompatible.
    return getOneRow(&compatible, false, -1, 0) == 0 && compatible.getDataPtr()->bCompatibility == 0;
}

}  // namespace

std::string incompatibleIncrementalPolicyUsers(int policyId) {
    ArchGroup users(nullptr);
    users.setIsolationType(4);
    users.setWhere("incrSP = %d", policyId);
    std::string names;
    int fetched = 0;
    while (getNextRow(&users, &fetched, -1, 0) == 0) {
        const ArchGroup_t& row = *users.getDataPtr();
        // Rows with an id of 0 or below are skipped. Two matches named A and B give "A, B".
        if (row.id > 0 && incompatible(row.id, row.incrSP))
            names += (names.empty() ? "" : ", ") + std::string(row.name);
    }
    return names;
}

bool incrementalPolicyIncompatible(const ArchGroup_t& policy) {
    return policy.incrSP > 0 && incompatible(policy.id, policy.incrSP);
}

}  // namespace rules
