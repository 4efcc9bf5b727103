// The reading side of the snapshot operation property managers (snapshot to tape, deferred catalog): a
// storage policy's one property row, looked up by policy id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/log/BaseLib.h"
#include "managers/ArchBaseError.h"
#include "managers/ForcedResults.h"
#include "managers/JobRecords.h"

// Return code of a pick on a policy whose operation is not switched on.
inline constexpr int kSnapOpNotEnabled = 80;

namespace snapop {
// Picks the jobs of the policy for its operation (kind 1 snapshot to tape, 2 deferred catalog), or
// withdraws the picks, in one unit. Pick: kSnapOpNotEnabled when the policy's row is not enabled, 3 when a
// job has no data on the policy, 2 on a database error.
int pickJobs(int kind, int archGroupId, const std::vector<ArchiveJobId_t>& jobs, bool enabled, int userId);
int unpickJobs(int kind, int archGroupId, const std::vector<ArchiveJobId_t>& jobs);
}  // namespace snapop

class DBtran;

template <class Binding>
class SnapOpPropManager : public ArchBaseError {
  public:
    using Row = typename Binding::Row;

    SnapOpPropManager(const char* className, DBtran* tran, int kind)
        : m_tran(tran),
          m_kind(kind),
          m_pickName(std::string(className) + "::pickJobs"),
          m_unpickName(std::string(className) + "::unpickJobs"),
          m_lookupName(std::string(className) + "::lookupProp"),
          m_getName(std::string(className) + "::getProp") {
        strcpy_s(m_className, sizeof m_className, className);
    }

    // Reads the policy's row: 0 whether or not there is one (getStatus tells), else the database's code.
    // One binding serves every lookup of the manager, so a list looking up each of its policies
    // prepares the statement once.
    int lookupProp(int archGroupId) {
        int forced = 0;
        if (managers::forcedResult(m_lookupName.c_str(), forced)) return forced;
        if (!m_binding) {
            m_binding = std::make_unique<Binding>(m_tran);
            m_binding->setIsolationType(4);
        }
        Binding& binding = *m_binding;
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
        if (managers::forcedResult(m_getName.c_str(), forced)) return forced;
        if (!m_found) return 1;
        row = m_row;
        return 0;
    }

    // Picks the jobs for the policy's operation; see snapop::pickJobs.
    int pickJobs(int archGroupId, const std::vector<ArchiveJobId_t>& jobs) {
        int forced = 0;
        if (managers::forcedResult(m_pickName.c_str(), forced)) return forced;
        if (int rc = lookupProp(archGroupId)) return rc;
        Row row;
        const bool enabled = getProp(row) == 0 && row.enabled == 1;
        return snapop::pickJobs(m_kind, archGroupId, jobs, enabled, 0);
    }
    // Withdraws the picks of the jobs. The value and the user are the console's and choose nothing here.
    int unpickJobs(int archGroupId, const std::vector<ArchiveJobId_t>& jobs, int, int, DBtran* = nullptr) {
        int forced = 0;
        if (managers::forcedResult(m_unpickName.c_str(), forced)) return forced;
        return snapop::unpickJobs(m_kind, archGroupId, jobs);
    }

  private:
    DBtran* m_tran;
    int m_kind;
    std::string m_pickName, m_unpickName;
    std::string m_lookupName, m_getName;  // the names a test forces results by
    std::unique_ptr<Binding> m_binding;
    bool m_found = false;
    Row m_row;
};
