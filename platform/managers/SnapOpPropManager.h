// The reading side of the snapshot operation property managers (snapshot to tape, deferred catalog): a
// storage policy's one property row, looked up by policy id.
#pragma once

#include <string>

#include "host/log/BaseLib.h"
#include "managers/ArchBaseError.h"
#include "managers/ForcedResults.h"

class DBtran;

template <class Binding>
class SnapOpPropManager : public ArchBaseError {
  public:
    using Row = typename Binding::Row;

    SnapOpPropManager(const char* className, DBtran* tran) : m_tran(tran) {
        strcpy_s(m_className, sizeof m_className, className);
    }

    // Reads the policy's row: 0 whether or not there is one (getStatus tells), else the database's code.
    int lookupProp(int archGroupId) {
        int forced = 0;
        if (managers::forcedResult((std::string(m_className) + "::lookupProp").c_str(), forced))
            return forced;
        Binding binding(m_tran);
        binding.setIsolationType(4);
        binding.setWhere("archGroupId = %d", archGroupId);
        const int rc = getOneRow(&binding, false, -1, 0);
        m_found = rc == 0;
        if (rc == 0) m_row = *binding.getDataPtr();
        return rc == 0 || rc == 100 ? 0 : rc;
    }
    // 0 when the looked-up policy has a row, 1 when it has none.
    int getStatus() const { return m_found ? 0 : 1; }
    // The row looked up: 0, or 1 when there is none.
    int getProp(Row& row) {
        int forced = 0;
        if (managers::forcedResult((std::string(m_className) + "::getProp").c_str(), forced)) return forced;
        if (!m_found) return 1;
        row = m_row;
        return 0;
    }

  private:
    DBtran* m_tran;
    bool m_found = false;
    Row m_row;
};
