/*
 * TempDatabase creates a folder under /tmp and opens test.db in it through archmgrOpenDatabase. On
 * destruction it closes the thread's connection and then removes the folder. execSql, queryText
 * and queryInt all act on archdb::threadConnection, which is the calling thread's connection.
 */
#include "TestDb.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "core/DbSchema.h"
#include "db/DbConnection.h"

TempDatabase::TempDatabase() {
    char tmpl[] = "/tmp/archmgr-test-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) throw std::runtime_error("cannot create a temporary folder");
    m_dir = dir;
    m_path = m_dir + "/test.db";
    std::string error;
    int rc = archmgrOpenDatabase(m_path.c_str(), &error);
    if (rc != 0) throw std::runtime_error("cannot create the test database: " + error);
}

TempDatabase::~TempDatabase() {
    // The connection is closed before the folder is removed, so the file is not deleted while it
    // is still open.
    archdb::closeThreadConnection();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

void execSql(const std::string& sql) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    ASSERT_NE(conn, nullptr) << error;
    ASSERT_EQ(conn->exec(sql, &error), 0) << error << " in " << sql;
}

std::string queryText(const std::string& sql) {
    int code = 0;
    std::string error;
    archdb::Connection* conn = archdb::threadConnection(code, error);
    // Without a connection this returns "" and records no failure, unlike execSql.
    if (!conn) return "";
    std::vector<archdb::DbRow> rows;
    if (archdb::query(*conn, sql, {}, rows, error) != 0) {
        ADD_FAILURE() << error << " in " << sql;
        return "";
    }
    return rows.empty() || rows[0].empty() ? "" : rows[0][0].asText();
}

// atoll gives 0 for "" and for non-numeric text, so a missing row and the value 0 read the same.
long long queryInt(const std::string& sql) { return std::atoll(queryText(sql).c_str()); }
