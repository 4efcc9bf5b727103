/*
 * Registers two callbacks with setCommitCheck when the library loads: one readies the data-path
 * and stored-row notes on the thread's connection, the other asks those guards whether the commit
 * is refused. A refusal's code and argument are kept on the connection, so commitFailure can later
 * turn DB_ERR_REFUSED into the guard's code and catalogue text. Any other failure reports the
 * change-record error. The helpers read SQLite rows of numbers or texts, with 64-bit values bound
 * in order.
 */
#include "core/CommitGuard.h"

#include <cstring>
#include <utility>

#include "core/ChangeRecord.h"
#include "core/DataPathGuard.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredRowGuard.h"
#include "db/DBtable.h"
#include "db/DbConnection.h"
#include "host/log/EvDebug.h"

namespace commitguard {

// The error details from threadConnection are dropped; callers see only a null connection.
archdb::Connection* connection() {
    int code = 0;
    std::string error;
    return archdb::threadConnection(code, error);
}

namespace {

template <class Row, class ReadColumn>
bool readRows(archdb::Connection& conn, const std::string& sql, const std::vector<long long>& values,
              std::vector<Row>& rows, ReadColumn readColumn) {
    sqlite3_stmt* stmt = nullptr;
    std::string error;
    if (conn.acquire(sql, &stmt, error) != SQLITE_OK) return false;
    // Values bind to parameters 1, 2, and so on, in the order given.
    for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_int64(stmt, static_cast<int>(i + 1), values[i]);
    int rc;
    // Each result row becomes one vector holding every column as readColumn reads it.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) row.push_back(readColumn(stmt, c));
    }
    // The statement is reset and unbound before it goes back to the connection, so its next use
    // starts with no bindings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    conn.release(stmt);
    // True only if stepping ended with SQLITE_DONE; an error midway answers false with the rows
    // read so far left in rows.
    return rc == SQLITE_DONE;
}

}  // namespace

bool readNumbers(archdb::Connection& conn, const std::string& sql, const std::vector<long long>& values,
                 std::vector<std::vector<long long>>& rows) {
    return readRows(conn, sql, values, rows, [](sqlite3_stmt* stmt, int c) {
        return static_cast<long long>(sqlite3_column_int64(stmt, c));
    });
}

bool readTexts(archdb::Connection& conn, const std::string& sql, const std::vector<long long>& values,
               std::vector<std::vector<std::string>>& rows) {
    return readRows(conn, sql, values, rows, [](sqlite3_stmt* stmt, int c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        // A NULL column reads as an empty string.
        return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    });
}

void beginNotes(archdb::Connection& conn, const char* prefix, const std::vector<const char*>& statements,
                const char* notesTable) {
    long long triggers = 0;
    // Counts the statements that create temp triggers, to compare with the triggers already
    // present under prefix.
    for (const char* statement : statements)
        if (std::strncmp(statement, "CREATE TEMP TRIGGER", 19) == 0) ++triggers;
    // The prefix is the guard's own name, not outside text.
    std::vector<std::vector<long long>> found;
    readNumbers(
        conn,
        std::string("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE '") +
            prefix + "%'",
        {}, found);
    std::string error;
    // The statements run again only when the counts differ, e.g. 2 expected and 0 found on a new
    // connection; a count query that returned no row runs them too.
    if (found.empty() || found[0][0] != triggers)
        for (const char* statement : statements) conn.exec(statement, &error);
    std::vector<std::vector<long long>> none;
    // The notes table is emptied at each beginning, so notes from an earlier transaction do not
    // carry over.
    readNumbers(conn, std::string("DELETE FROM temp.") + notesTable, {}, none);
}

}  // namespace commitguard

namespace {

const char* const kTag = "CommitGuard";

void guardsBegun() {
    archdb::Connection* conn = commitguard::connection();
    // Without a connection no notes are readied.
    if (!conn) return;
    dataPathNotesBegun(*conn);
    storedRowNotesBegun(*conn);
}

int guardCommit(std::string& refusal) {
    std::string argument;
    // The data-path guard is asked first and the stored-row guard only when it has no refusal, so
    // at most one refusal is recorded.
    long long code = dataPathGuardRefusal(refusal, argument);
    const char* what = "The data paths that the transaction leaves break their rule: %s";
    if (code == 0) {
        code = storedRowGuardRefusal(refusal, argument);
        what = "The rows that the transaction leaves break their rule: %s";
    }
    // Kept on the thread's connection (the library keeps no thread-local state) for commitFailure.
    if (archdb::Connection* conn = commitguard::connection()) {
        conn->commitRefusal = code;
        conn->commitRefusalArgument = std::move(argument);
    }
    // Zero lets the commit go on; 1 refuses it.
    if (code == 0) return 0;
    EvDebug().Error(kTag, what, refusal.c_str());
    return 1;
}

// The guards stand before every commit of the process that loads the library.
const bool kGuardsSet = [] {
    // Runs during static initialization, so the check is in place before any handler runs.
    setCommitCheck({&guardsBegun, &guardCommit});
    return true;
}();

}  // namespace

CommitFailure commitFailure(int rc, long long localeId) {
    // The connection is consulted only for a refused commit; any other rc gives the change-record
    // error.
    const archdb::Connection* conn = rc == DB_ERR_REFUSED ? commitguard::connection() : nullptr;
    const long long refusedWith = conn ? conn->commitRefusal : 0;
    // These two refusals have texts that take the refusal's argument; other refusal codes use the
    // catalogue text alone.
    if (refusedWith == kDataPathPairTaken || refusedWith == kStoredRowRefused)
        return {refusedWith, requestframe::catalogueText(static_cast<unsigned long>(refusedWith), localeId,
                                                         conn->commitRefusalArgument)};
    if (refusedWith != 0)
        return {refusedWith, requestframe::catalogueText(static_cast<unsigned long>(refusedWith), localeId)};
    return {kChangeRecordError, changeRecordErrorText(localeId)};
}

void setCommitFailure(EvArchMgrXML& handler, int rc) {
    CommitFailure failure = commitFailure(rc, handler.m_localeId);
    handler.m_errorCode = failure.code;
    handler.m_errorText = std::move(failure.text);
    // As in changeRecordWritten, a warning-only state is raised to an error.
    if (handler.m_errorType == EvArchMgrXML::kWarningOnly) handler.m_errorType = EvArchMgrXML::kErrorSet;
}
