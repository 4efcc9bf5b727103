/*
 * Error keeping shared by the media-management database classes: each read records its outcome
 * here, so callers can ask for the code and text afterwards.
 */
#include "managers/MMBaseDB.h"

#include <cstdio>

#include "db/DBtable.h"
#include "managers/ForcedResults.h"

void MMS2BaseError::getErrorStringForCode(int code, char* buffer, std::size_t size, int) const {
    if (!buffer || size == 0) return;
    if (code == m_errorCode && !m_errorText.empty())
        strcpy_s(buffer, size, m_errorText.c_str());
    else
        std::snprintf(buffer, size, "Media management error [%d]", code);
}

// Code 100 keeps the caller's `what` text; any other failure reads as the table name, ": " and the
// table's text for that code.
int MMS2BaseError::dbOutcome(int rc, const DBtable& table, const std::string& what) {
    if (rc == 0)
        clearError();
    else if (rc == 100)
        setError(rc, rc, what);
    else
        setError(rc, rc, std::string(table.getTableName()) + ": " + table.getErrorStr(rc));
    return rc;
}

bool MMS2BaseError::forced(const char* operation, int& code) {
    // A forced result records 0 as the database code, even when the forced code is 100.
    if (!managers::forcedResult(operation, code)) return false;
    setError(code, 0, "forced");
    return true;
}
