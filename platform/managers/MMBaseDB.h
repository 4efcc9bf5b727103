// Base of the media-management database classes: the debug context they log to and the error of their
// last operation.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "db/DBtable.h"
#include "host/log/BaseLib.h"
#include "host/log/MMDebug.h"

class MMS2BaseError {
  public:
    virtual ~MMS2BaseError() = default;

    int getErrorCode() const { return m_errorCode; }
    // The database's own code when the failure came from the database (100 when it found no row), else 0.
    int getDBError() const { return m_dbError; }
    const std::string& getErrorText() const { return m_errorText; }
    // The last failure's text, cut to the buffer.
    void getLastError(char* buffer, std::size_t size) const { strcpy_s(buffer, size, m_errorText.c_str()); }
    // The text of a code: the last failure's text when it is that code's, else a plain text naming it.
    void getErrorStringForCode(int code, char* buffer, std::size_t size, int localeId) const;

  protected:
    void setError(int code, int dbError, std::string text) {
        m_errorCode = code;
        m_dbError = dbError;
        m_errorText = std::move(text);
    }
    void clearError() { setError(0, 0, std::string()); }
    // Forced result of "Class::operation", kept as the object's error.
    bool forced(const char* operation, int& code);
    // Keeps the outcome of a read or write of `table`: 0 clears the error, 100 is "none" with `what`, any
    // other code is the database's failure. Returns `rc`.
    int dbOutcome(int rc, const DBtable& table, const std::string& what);

  private:
    int m_errorCode = 0;
    int m_dbError = 0;
    std::string m_errorText;
};

class MMBaseDB : public MMS2BaseError {
  public:
    explicit MMBaseDB(MMDebug& log) : m_log(log) {}
    ~MMBaseDB() override = default;

  protected:
    // The first row that the binding's condition selects: 0 with the row, else as dbOutcome.
    template <class Binding>
    int readOne(Binding& binding, typename Binding::Row& row, const std::string& what) {
        binding.setIsolationType(4);
        int rc = getOneRow(&binding, false, -1, 0);
        if (rc == 0) row = *binding.getDataPtr();
        return dbOutcome(rc, binding, what);
    }
    // Every row that the binding's condition selects; 100 when there is none.
    template <class Binding>
    int readList(Binding& binding, std::vector<typename Binding::Row>& rows, const std::string& what) {
        rows.clear();
        binding.setIsolationType(4);
        int fetched = 0;
        int rc;
        while ((rc = getNextRow(&binding, &fetched, -1, 0)) == 0) rows.push_back(*binding.getDataPtr());
        if (rc == 100 && !rows.empty()) rc = 0;
        return dbOutcome(rc, binding, what);
    }

    MMDebug& m_log;
};
