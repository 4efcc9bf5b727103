/*
 * Builds the test world through the fixture's client: each maker fills an args struct, calls the
 * client, records a non-fatal test failure with the client's error text when the call does not
 * return 0, and hands back the new id; rowsOf counts matching rows with SQL.
 */
#include "ManagerWorld.h"

int ManagerWorld::makePolicy(const std::string& name, DBtran* tran) {
    CreateArchGroupArgs_t args;
    args.name = name;
    args.transaction = tran;
    CreateArchGroupRet_t ret;
    EXPECT_EQ(client.createArchGroup(&args, &ret), 0) << client.getErrorText();
    return static_cast<int>(ret.archGroupId);
}

int ManagerWorld::makeCopy(int policyId, const std::string& name, DBtran* tran, long long flags) {
    CreateArchGroupCopyArgs_t args;
    args.archGroupId = policyId;
    args.name = name;
    args.flags = flags;
    args.transaction = tran;
    CreateArchGroupCopyRet_t ret;
    EXPECT_EQ(client.createArchGroupCopy(&args, &ret, "", false), 0) << client.getErrorText();
    return static_cast<int>(ret.copyId);
}

void ManagerWorld::makePrimary(int policyId, int copyId) {
    SetPrimaryCopyArgs_t args;
    args.archGroupId = policyId;
    args.copyId = copyId;
    EXPECT_EQ(client.setPrimaryCopy(&args, nullptr), 0) << client.getErrorText();
}

// Table and column are double-quoted as SQL identifiers; the id goes in as a number.
long long ManagerWorld::rowsOf(const std::string& table, const std::string& column, int id) {
    return queryInt("SELECT count(*) FROM \"" + table + "\" WHERE \"" + column +
                    "\" = " + std::to_string(id));
}
