// The transaction a security checker works on: the caller's, or one of its own. The own transaction is
// never left open between calls (see SecurityRights.h), so the wrapper only ends it when something
// started it.
#pragma once

#include <string>

#include "db/DBtable.h"

class TranWrapper {
  public:
    TranWrapper(DBtran* tran, const char* ownerName);
    ~TranWrapper();
    TranWrapper(const TranWrapper&) = delete;
    TranWrapper& operator=(const TranWrapper&) = delete;

    // 0 when the transaction can be worked on (a database connection is there), else the database code
    // with its text in *error.
    int ensureTran(std::string* error);
    int commitIfOwnTran(std::string* error);
    int rollbackIfOwnTran(std::string* error);

    bool isOwnTran() const { return m_borrowed == nullptr; }
    const std::string& ownerName() const { return m_ownerName; }
    operator DBtran*() { return m_borrowed ? m_borrowed : &m_own; }

  private:
    DBtran* m_borrowed;
    DBtran m_own;
    std::string m_ownerName;
};
