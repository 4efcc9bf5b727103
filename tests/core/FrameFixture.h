// A fresh database, an isolated log and catalogue, and a small handler body that inserts a storage
// policy row on the thread's connection, for the XML request frame's tests.
#pragma once

#include <sqlite3.h>

#include <string>

#include "Db/Tbl/archGroup.h"
#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "db/DbConnection.h"
#include "host/log/EvLogCapture.h"

constexpr const char* kFrameCatalogue =
    "0x41000008\t0\tFailed to start a database transaction. Error [%d]: %s\n"
    "0x230000b7\t0\tCould not start the transaction [%d]: %s\n"
    "0x230000b7\t9\tTransaktion nicht gestartet [%d]: %s\n"
    "0x2300021f\t0\tA storage policy with this name already exists.\n"
    "0x23000150\t0\tFailed to create copy [%s] of storage policy [%s].\n"
    "0x0d0000bf\t0\tThe encryption settings of storage policy [%s] copy [%s] cannot be changed.\n"
    "0x500000e5\t0\tKey provider [%s] failed: %s\n"
    "0x23000777\t0\tProblem with [%s] number %d.\n"
    "0x00000040\t0\tSome jobs were not changed.\n"
    "0x230006ed\t0\tThe user does not have permission for this operation.\n";

class FrameTest : public DbTest {
  protected:
    IsolatedHostFiles files{std::string(kFrameCatalogue)};
    EvLogCapture log;

    // What a handler's work leaves: one policy row, on whatever transaction the thread has open.
    static void insertPolicy(const char* name) {
        ArchGroup b(nullptr);
        ArchGroup_t row;
        std::snprintf(row.name, sizeof row.name, "%s", name);
        b.setValues(&row);
        ASSERT_EQ(b.rowInsert(true), 0);
    }
    static long long policies(const char* name) {
        return queryInt(std::string("SELECT COUNT(*) FROM archGroup WHERE name = '") + name + "'");
    }
    // Rows another connection sees: what is committed.
    long long committedPolicies(const char* name) const {
        sqlite3* other = nullptr;
        long long n = -1;
        if (sqlite3_open_v2(db.path().c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            archdb::registerNameCollation(other) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM archGroup WHERE name = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(other);
        return n;
    }
};
