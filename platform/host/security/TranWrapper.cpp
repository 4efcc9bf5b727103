/*
 * Lends the caller's transaction or stands for an own one. When isOwnTran is true, ensureTran
 * checks the thread's connection, commitIfOwnTran and rollbackIfOwnTran end the own transaction,
 * and the destructor rolls it back; otherwise each of them does nothing.
 */
#include "host/security/TranWrapper.h"

#include "db/DbConnection.h"

TranWrapper::TranWrapper(DBtran* tran, const char* ownerName)
    : m_borrowed(tran), m_own(false), m_ownerName(ownerName ? ownerName : "") {}

TranWrapper::~TranWrapper() {
    if (isOwnTran()) m_own.rollbackTran();
}

int TranWrapper::ensureTran(std::string* error) {
    if (!isOwnTran()) return 0;
    int code = 0;
    std::string text;
    // A true result returns 0; otherwise the connection's code and text are passed on.
    if (archdb::threadConnection(code, text)) return 0;
    if (error) *error = text;
    return code;
}

int TranWrapper::commitIfOwnTran(std::string* error) {
    if (!isOwnTran()) return 0;
    int rc = m_own.commitTran(false);
    if (rc != 0 && error) *error = m_own.getErrorStr(rc);
    return rc;
}

int TranWrapper::rollbackIfOwnTran(std::string* error) {
    if (!isOwnTran()) return 0;
    int rc = m_own.rollbackTran();
    if (rc != 0 && error) *error = m_own.getErrorStr(rc);
    return rc;
}
