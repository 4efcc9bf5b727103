// The snapshot operation property managers (snapshot to tape, deferred catalog, mining): a storage policy's
// one property row, looked up by policy id, created and updated; and the jobs of the policy that the
// operation picks (their state in the operation's job table: 0 not picked, 101 picked), withdraws and
// rechecks.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/log/BaseLib.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchBaseError.h"
#include "managers/ForcedResults.h"
#include "managers/JobRecords.h"
#include "managers/ManagerRows.h"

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

    // `kind` is the operation's in the job operations' picks (1 snapshot to tape, 2 deferred catalog);
    // `propTable` is the binding's table; `jobTable` holds the policy's jobs (jobId, archGrpId) with their
    // state in `stateColumn` and the reason of a withdrawal in unPickReason.
    SnapOpPropManager(const char* className, DBtran* tran, int kind, const char* propTable = "",
                      const char* jobTable = "", const char* stateColumn = "")
        : m_tran(tran),
          m_className2(className),
          m_kind(kind),
          m_pickName(std::string(className) + "::pickJobs"),
          m_unpickName(std::string(className) + "::unpickJobs"),
          m_lookupName(std::string(className) + "::lookupProp"),
          m_readAllName(std::string(className) + "::readAllProps"),
          m_getName(std::string(className) + "::getProp"),
          m_propTable(propTable),
          m_jobTable(jobTable),
          m_stateColumn(stateColumn) {
        strcpy_s(m_className, sizeof m_className, className);
    }

    // Reads the policy's row: 0 whether or not there is one (getStatus tells), else the database's code.
    // One binding serves every lookup of the manager, so a list looking up each of its policies
    // prepares the statement once.
    int lookupProp(int archGroupId) {
        int forced = 0;
        if (managers::forcedResult(m_lookupName.c_str(), forced)) return forced;
        if (m_haveAll) {
            const auto found = m_all.find(archGroupId);
            m_found = found != m_all.end();
            if (m_found) m_row = found->second;
            return 0;
        }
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
    // Reads the rows of every policy at once, for a caller that looks up policy after policy (a list of
    // thousands): lookupProp then answers from them, not with a statement per policy. 0, else the
    // database's code, and lookupProp goes on reading row by row.
    int readAllProps() {
        int forced = 0;
        if (managers::forcedResult(m_readAllName.c_str(), forced)) return forced;
        Binding all(m_tran);
        std::vector<Row> rows;
        if (int rc = managers::readRows(all, rows)) return rc;
        m_all.clear();
        m_all.reserve(rows.size());
        for (const Row& row : rows) m_all.emplace(row.archGroupId, row);
        m_haveAll = true;
        return 0;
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

    // Takes the row that the next createProp or updateProp stores; its policy is the one pickJobsByPolicy
    // picks for.
    void setProp(const Row& row) {
        m_new = row;
        m_pickPolicyId = row.archGroupId;
    }
    // Stores the row taken as the policy's first: 0, 1 when the policy has one already, else the
    // database's code.
    int createProp() {
        if (int forced = 0; managers::forcedResult((m_className2 + "::createProp").c_str(), forced))
            return forced;
        if (int rc = existing(m_new.archGroupId)) return rc == 100 ? insertNew() : rc;
        return 1;
    }
    // Replaces the policy's row by the one taken: 0, 100 when it has none, else the database's code.
    int updateProp() {
        if (int forced = 0; managers::forcedResult((m_className2 + "::updateProp").c_str(), forced))
            return forced;
        if (int rc = existing(m_new.archGroupId)) return rc;
        Binding remove(m_tran);
        remove.setWhere("archGroupId = %d", m_new.archGroupId);
        if (int rc = remove.rowDelete()) return rc;
        return insertNew();
    }
    // Withdraws the picked jobs of the policy that started before `time`, keeping the reason: 0 when some
    // were withdrawn, 100 when none was, else the database's code.
    int unpickJobsByTime(int archGroupId, long time, int reason, DBtran*) {
        if (int forced = 0; managers::forcedResult((m_className2 + "::unpickJobsByTime").c_str(), forced))
            return forced;
        return changeJobs(kPicked, 0, reason, "AND " + startOf() + " < ?4", archGroupId, time);
    }
    // Withdraws (reason 14) the picked jobs of the policy that have no data on the row's source copy,
    // when the stored row names one. 0, else the database's code.
    int checkPickedJobs(int archGroupId, DBtran*) {
        if (int forced = 0; managers::forcedResult((m_className2 + "::checkPickedJobs").c_str(), forced))
            return forced;
        const int rc =
            changeJobs(kPicked, 0, kNotOnSourceCopy,
                       "AND EXISTS (SELECT 1 FROM " + m_propTable +
                           " p WHERE p.archGroupId = ?1 AND p.sourceCopyId > 0 AND NOT EXISTS (SELECT "
                           "1 FROM JMJobDatastats d WHERE d.jobId = j.jobId AND d.archGrpCopyId = "
                           "p.sourceCopyId)) AND ?4 = ?4",
                       archGroupId, 0);
        return rc == 100 ? 0 : rc;
    }
    // Picks the not-picked jobs of the policy of the row taken or looked up that started at or after the
    // stored row's start time; nothing when the stored row is disabled or gone. 0, else the database's code.
    int pickJobsByPolicy() {
        if (int forced = 0; managers::forcedResult((m_className2 + "::pickJobsByPolicy").c_str(), forced))
            return forced;
        const int policyId = m_pickPolicyId ? m_pickPolicyId : m_row.archGroupId;
        const int rc = changeJobs(0, kPicked, 0,
                                  "AND EXISTS (SELECT 1 FROM " + m_propTable +
                                      " p WHERE p.archGroupId = ?1 AND p.enabled <> 0 AND " + startOf() +
                                      " >= p.startTime) AND ?4 = ?4",
                                  policyId, 0);
        return rc == 100 ? 0 : rc;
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

  protected:
    static constexpr int kPicked = 101;
    static constexpr int kNotOnSourceCopy = 14;

  private:
    // 0 when the policy has a row, 100 when not, else the database's code.
    int existing(int archGroupId) {
        Binding found(m_tran);
        found.setIsolationType(4);
        found.setWhere("archGroupId = %d", archGroupId);
        return getOneRow(&found, false, -1, 0);
    }
    int insertNew() {
        Binding insert(m_tran);
        *insert.getDataPtr() = m_new;
        return insert.rowInsert(false);
    }
    // The start of a job of the job table row "j".
    static std::string startOf() {
        return "IFNULL((SELECT servStartDate FROM JMBkpStats b WHERE b.jobId = j.jobId), 0)";
    }
    // Moves the policy's jobs in state `from` that meet `condition` (binds ?1 policy, ?4 value) to `to`:
    // 0 when some moved, 100 when none did, else the database's code.
    int changeJobs(int from, int to, int reason, const std::string& condition, int archGroupId,
                   long long value) {
        const std::string where = " FROM " + m_jobTable + " j WHERE j.archGrpId = ?1 AND j." + m_stateColumn +
                                  " = ?2 AND (j.disabled & 1) = 0 " + condition +
                                  // every value is bound in both statements, so each names them all
                                  " AND ?3 = ?3 AND ?5 = ?5";
        std::vector<archdb::DbValue> binds = {
            archdb::DbValue::integer(archGroupId), archdb::DbValue::integer(from),
            archdb::DbValue::integer(to), archdb::DbValue::integer(value), archdb::DbValue::integer(reason)};
        std::vector<archdb::DbRow> rows;
        std::string error;
        if (int rc = hostdb::query("SELECT j.jobId" + where, binds, rows, error)) return rc;
        if (rows.empty()) return 100;
        return hostdb::execute("UPDATE " + m_jobTable + " AS j SET " + m_stateColumn +
                                   " = ?3, unPickReason = ?5 WHERE j.jobId IN (SELECT j.jobId" + where + ")",
                               binds, error);
    }

    DBtran* m_tran;
    std::string m_className2;
    int m_kind;
    std::string m_pickName, m_unpickName;
    std::string m_lookupName, m_readAllName, m_getName;  // the names a test forces results by
    std::string m_propTable, m_jobTable, m_stateColumn;
    Row m_new;
    int m_pickPolicyId = 0;
    std::unique_ptr<Binding> m_binding;
    bool m_found = false;
    Row m_row;
    // Every policy's row by policy id, once readAllProps has read them.
    bool m_haveAll = false;
    std::unordered_map<int, Row> m_all;
};
