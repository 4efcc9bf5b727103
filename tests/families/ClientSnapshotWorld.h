// A small database of clients, data paths, snapshot storage services, job statistics and dedupe
// partitions, written through the bindings, for the tests of those families.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/DBtable.h"

namespace clientsnap {

template <size_t N>
void put(char (&buffer)[N], const char* text) {
    std::snprintf(buffer, N, "%s", text);
}

// Heap texts of rows are array-new buffers the row frees.
inline void putHeap(char*& text, const char* value) {
    delete[] text;
    text = nullptr;
    if (!value) return;
    text = new char[std::strlen(value) + 1];
    std::memcpy(text, value, std::strlen(value) + 1);
}

// Inserts one row filled by `fill` through binding X; returns the row as the binding holds it after the
// insert (with its new identity).
template <class X, class Fill>
typename X::Row insertRow(Fill fill, DBtran* tran = nullptr) {
    typename X::Row row;
    fill(row);
    X binding(tran);
    binding.setValues(&row);
    int rc = binding.rowInsert(true);
    EXPECT_EQ(rc, 0) << binding.getTableName() << ": " << binding.getErrorStr(rc);
    return *binding.getDataPtr();
}

// Every row the binding's condition selects, each rendered by `key`; a read error fails the test.
template <class X, class Key>
std::vector<std::string> readAll(X& binding, Key key) {
    std::vector<std::string> rows;
    int flag = 0;
    int rc;
    while ((rc = getNextRow(&binding, &flag, -1, 0)) == 0) rows.push_back(key(*binding.getDataPtr()));
    EXPECT_EQ(rc, 100) << binding.getErrorStr(rc);
    EXPECT_EQ(flag != 0, !rows.empty());
    return rows;
}

// Conditions of the tests whether any job of a policy is picked for the two snapshot operations.
inline constexpr const char* kPickedForBackupCopy =
    "archgrpid = %d and (disabled & 1) = 0 and materializationStatus in (101, 102, 103)";
inline constexpr const char* kPickedForDeferredCatalog =
    "archgrpid = %d and (disabled & 1) = 0 and catalogStatus in (101, 102, 103)";

// Writes the whole fixture; ids are those a fresh database hands out, in the order the rows go in.
void buildWorld();

}  // namespace clientsnap
