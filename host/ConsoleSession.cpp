/*
 * Finds or opens a console session for a user in the secBrowserSession table through hostdb, and
 * says whether a session by id is open. Opening a session takes three steps in order: look for an
 * open one, insert one when there is none, then query again, because the insert gives back no id.
 */
#include "ConsoleSession.h"

#include <vector>

#include "db/DbValue.h"
#include "host/settings/HostTableAccess.h"

namespace {

int firstOpenSession(uint32_t userId, ConsoleSession& session, bool& found, std::string& error) {
    std::vector<archdb::DbRow> rows;
    const int rc =
        hostdb::query("SELECT id FROM secBrowserSession WHERE userId = ? AND isOpen <> 0 ORDER BY id LIMIT 1",
                      {archdb::DbValue::integer(userId)}, rows, error);
    // A session counts as found only when the query succeeds, returns a row, and its id is not
    // NULL; otherwise `session` keeps id 0.
    found = rc == 0 && !rows.empty() && !rows[0][0].isNull();
    if (found) session.id = static_cast<uint32_t>(rows[0][0].asInt());
    return rc;
}

}  // namespace

int openConsoleSessionOf(uint32_t userId, ConsoleSession& session, std::string& error) {
    session = ConsoleSession{};
    bool found = false;
    int rc = firstOpenSession(userId, session, found, error);
    if (rc != 0 || found) return rc;
    rc = hostdb::execute("INSERT INTO secBrowserSession (userId, isOpen) VALUES (?, 1)",
                         {archdb::DbValue::integer(userId)}, error);
    if (rc != 0) return rc;
    // The new row's id is read back by the same lowest-id query.
    rc = firstOpenSession(userId, session, found, error);
    // A successful query that still finds nothing is turned into -1 with an explanation, so a
    // caller never sees 0 without a session.
    if (rc == 0 && !found) {
        error = "the session opened for the user cannot be read back";
        return -1;
    }
    // Set only on this path; a session that already existed returns earlier with `opened` false.
    session.opened = true;
    return rc;
}

bool consoleSessionIsOpen(uint32_t sessionId, std::string& why) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT isOpen FROM secBrowserSession WHERE id = ?",
                      {archdb::DbValue::integer(sessionId)}, rows, error) != 0) {
        why = "its state cannot be read: " + error;
        return false;
    }
    if (rows.empty()) {
        why = "there is no console session " + std::to_string(sessionId);
        return false;
    }
    // A NULL isOpen counts as closed, as 0 does.
    if (rows[0][0].isNull() || rows[0][0].asInt() == 0) {
        why = "console session " + std::to_string(sessionId) + " is closed";
        return false;
    }
    return true;
}
