/*
 * Reports whether a console session id names a secBrowserSession row whose isOpen flag is
 * non-zero.
 */
#include "host/security/EvBrowserSession.h"

#include <vector>

#include "host/settings/HostTableAccess.h"

bool EvBrowserSession::isBrowserSessionValid(unsigned long long sessionId) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    int rc = hostdb::query("SELECT 1 FROM secBrowserSession WHERE id = ? AND isOpen <> 0",
                           {archdb::DbValue::integer(static_cast<int64_t>(sessionId))}, rows, error);
    // A failed query counts as not valid, the same as a missing row.
    return rc == 0 && !rows.empty();
}
