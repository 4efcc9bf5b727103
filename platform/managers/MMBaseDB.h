// Base of the media-management database classes: the debug context they log to and the error of their
// last operation.
#pragma once

#include <string>

#include "host/log/MMDebug.h"

class MMS2BaseError {
  public:
    virtual ~MMS2BaseError() = default;

    int getErrorCode() const { return m_errorCode; }
    // The database's own code when the failure came from the database, else 0.
    int getDBError() const { return m_dbError; }
    const std::string& getErrorText() const { return m_errorText; }

  protected:
    void setError(int code, int dbError, std::string text) {
        m_errorCode = code;
        m_dbError = dbError;
        m_errorText = std::move(text);
    }
    void clearError() { setError(0, 0, std::string()); }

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
    MMDebug& m_log;
};
