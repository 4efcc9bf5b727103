// Rows of the storage-policy and copy tables, written through their bindings as handlers write them.
// Each returns the new row's id; a failed insert fails the test.
#pragma once

class DBtran;

int insertPolicyRow(const char* name, int flags = 0, DBtran* tran = nullptr);
int insertCopyRow(int policyId, const char* name);
