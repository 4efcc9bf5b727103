/*
 * Runs a body's reads through query on the call's connection and keeps the first failure: once
 * m_status is non-zero, rows returns nothing without querying and value reads NULL.
 */
#include "db/bodies/BodyReader.h"

namespace archdb {

std::vector<DbRow> BodyReader::rows(const char* sql, const std::vector<DbValue>& binds) {
    std::vector<DbRow> result;
    if (m_status != 0) return result;
    std::string error;
    m_status = query(m_call.conn, sql, binds, result, error);
    if (m_status != 0) {
        m_call.error = error;
        // A failed read hands back no rows at all.
        result.clear();
    }
    return result;
}

DbValue BodyReader::value(const char* sql, const std::vector<DbValue>& binds) {
    std::vector<DbRow> found = rows(sql, binds);
    return found.empty() || found.front().empty() ? DbValue::null() : found.front().front();
}

}  // namespace archdb
