/*
 * Inserts policy and copy rows through the ArchGroup and ArchGroupCopy bindings, then returns the
 * id held in the binding's data after rowInsert(true).
 */
#include "PolicyRows.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"

int insertPolicyRow(const char* name, int flags, DBtran* tran) {
    ArchGroup b(tran);
    ArchGroup_t row;
    // snprintf cuts a name that is too long for the field and always NUL-terminates it.
    std::snprintf(row.name, sizeof row.name, "%s", name);
    row.flags = flags;
    b.setValues(&row);
    const int rc = b.rowInsert(true);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return b.getDataPtr()->id;
}

int insertCopyRow(int policyId, const char* name) {
    // Unlike insertPolicyRow, this passes no transaction to the binding.
    ArchGroupCopy b(nullptr);
    ArchGroupCopy_t row;
    row.archGroupId = policyId;
    std::snprintf(row.name, sizeof row.name, "%s", name);
    b.setValues(&row);
    const int rc = b.rowInsert(true);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return b.getDataPtr()->id;
}
