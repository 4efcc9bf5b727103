// The database file as other programs meet it: any SQLite tool reads it, a reader never waits for a
// writer, and a committed change is synced before it is answered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "Db/Tbl/archGroup.h"
#include "PolicyRows.h"
#include "ScopedEnv.h"
#include "TestDb.h"
#include "core/DbSchema.h"
#include "db/DBtable.h"
#include "db/DbConnection.h"
#include "host/security/SecurityRights.h"

namespace {

// A connection of another program: SQLite as it comes, nothing of the library registered.
class PlainConnection {
  public:
    explicit PlainConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path;
        sqlite3_busy_timeout(m_db, 0);
    }
    ~PlainConnection() { sqlite3_close_v2(m_db); }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    // The rows of every statement of `sql`, one line each with the columns separated by '|'; an error
    // as "error: " and its text.
    std::string run(const std::string& sql) {
        std::string out;
        char* error = nullptr;
        auto collect = [](void* target, int n, char** values, char**) {
            std::string& text = *static_cast<std::string*>(target);
            for (int i = 0; i < n; ++i) text += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
            text += "\n";
            return 0;
        };
        if (sqlite3_exec(m_db, sql.c_str(), collect, &out, &error) != SQLITE_OK) {
            out = std::string("error: ") + (error ? error : "");
            sqlite3_free(error);
        }
        return out;
    }

  private:
    sqlite3* m_db = nullptr;
};

std::string policyNamed(const char* name) {
    ArchGroup b(nullptr);
    b.setWhere("name = '%s' ", name);
    return getOneRow(&b, false, -1, 0) == 0 ? b.getDataPtr()->name : "";
}

}  // namespace

using DatabaseFile = DbTest;

TEST_F(DatabaseFile, AnySqliteToolReadsItAndItsChecksPass) {
    for (const char* name : {"weekly", "Ärger ", "Daily", "äpfel"}) insertPolicyRow(name);
    insertCopyRow(insertPolicyRow("with copies"), "Primäre Kopie");

    PlainConnection tool(db.path());
    EXPECT_EQ(tool.run("SELECT count(*) FROM archGroup WHERE id > 1"), "5\n");
    // Without the library, letters beyond ASCII keep their case: that tool orders them by their code.
    EXPECT_EQ(tool.run("SELECT name FROM archGroup WHERE id > 1 ORDER BY name"),
              "Daily\nweekly\nwith copies\nÄrger \näpfel\n");
    EXPECT_EQ(tool.run("SELECT name FROM archGroup WHERE name = 'DAILY'"), "Daily\n");
    EXPECT_EQ(tool.run("SELECT name FROM archGroupCopy WHERE name LIKE 'prim%'"), "Primäre Kopie\n");
    EXPECT_EQ(tool.run("PRAGMA integrity_check"), "ok\n");

    // Another program cannot write a name whose stored key it cannot make: the keys never go stale.
    EXPECT_NE(tool.run("UPDATE archGroup SET name = 'renamed' WHERE name = 'Daily'").find("error: "),
              std::string::npos);
    EXPECT_EQ(policyNamed("daily"), "Daily");
    // The library still compares names in full.
    EXPECT_EQ(policyNamed("ärger"), "Ärger ");
    EXPECT_EQ(policyNamed("ÄPFEL  "), "äpfel");
}

TEST_F(DatabaseFile, ACommittedChangeIsSyncedUnlessSpeedIsChosen) {
    struct Case {
        std::optional<std::string> setting;
        long long synchronous;  // 2 FULL, 1 NORMAL
    };
    const Case cases[] = {{std::nullopt, 2}, {"normal", 1}, {"NORMAL", 1}, {"full", 2}, {"anything", 2}};
    for (const Case& c : cases) {
        ScopedEnv chosen("ARCHMGR_DB_SYNCHRONOUS", c.setting);
        archdb::closeThreadConnection();
        EXPECT_EQ(queryInt("PRAGMA synchronous"), c.synchronous) << c.setting.value_or("(unset)");
        EXPECT_EQ(queryText("PRAGMA journal_mode"), "wal");
    }
    archdb::closeThreadConnection();
}

TEST_F(DatabaseFile, ReadersDoNotWaitForAWriterAndABusyWriteIsAnError) {
    insertPolicyRow("before");
    archdb::closeThreadConnection();
    ScopedEnv shortWait("ARCHMGR_DB_BUSY_TIMEOUT_MS", std::string("200"));

    PlainConnection writer(db.path());
    ASSERT_EQ(writer.run("BEGIN IMMEDIATE; INSERT INTO secAdministrator (userId) VALUES (7)"), "");

    // Opening a database whose tables are current writes nothing.
    std::string error;
    ASSERT_EQ(archmgrOpenDatabase(db.path().c_str(), &error), 0) << error;
    // Rights questions and lookups read the last committed state.
    bool yes = true;
    ASSERT_EQ(secrights::isAdministrator(7, yes, error), 0) << error;
    EXPECT_FALSE(yes);
    EXPECT_EQ(policyNamed("before"), "before");

    // A change waits its bounded time, then fails with the database's own text; nothing half done.
    DBtran tran;
    const int rc = tran.startTran();
    EXPECT_EQ(rc & 0xff, SQLITE_BUSY) << rc;
    EXPECT_NE(std::string(tran.getErrorStr(rc)).find("locked"), std::string::npos) << tran.getErrorStr(rc);
    EXPECT_FALSE(tran.isStarted());

    ASSERT_EQ(writer.run("COMMIT"), "");
    ASSERT_EQ(secrights::isAdministrator(7, yes, error), 0) << error;
    EXPECT_TRUE(yes);
    EXPECT_EQ(tran.startTran(), 0);
    tran.rollbackTran();
    archdb::closeThreadConnection();
}

// Code that runs as a thread ends, after the thread's connection holder is gone (a thread-local destroyed
// later, or for the main thread a static destroyed at exit), gets no connection, and closing one then does
// nothing: the connection is closed once, not twice.
TEST(ThreadConnection, AfterTheThreadsConnectionIsGoneNoneIsHandedOutAndClosingDoesNothing) {
    TempDatabase db;
    struct LateUser {
        bool* gotNone;
        ~LateUser() {
            int code = 0;
            std::string error;
            *gotNone = archdb::threadConnection(code, error) == nullptr && !error.empty();
            archdb::closeThreadConnection();
            archdb::closeThreadConnection();
        }
    };
    bool gotNone = false;
    bool opened = false;
    std::thread([&] {
        // Made before the thread's connection, so ended after it.
        thread_local LateUser late{&gotNone};
        (void)late;
        int code = 0;
        std::string error;
        opened = archdb::threadConnection(code, error) != nullptr;
    }).join();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(gotNone);
}
