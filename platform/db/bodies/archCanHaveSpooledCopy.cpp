// Stand-in of the spooled copy eligibility batch. It reads on the caller's connection, so it sees the
// rows its caller's open transaction wrote. The walk from a snapshot copy's source through mirror copies
// stops at a copy it has passed before: a copy fed by such a cycle is no destination, while the other
// candidates still count.
#include <map>
#include <set>
#include <utility>

#include "db/bodies/BodyReader.h"
#include "db/bodies/SummaryXml.h"
#include "db/bodies/archGetArchCopyToAppAssociations.h"

namespace archdb {
namespace {

struct Answer {
    int isOK;
    int failureReason;
};
constexpr Answer kProtected{1, 0};
constexpr Answer kUnprotected{0, 103};
constexpr Answer kNotDefaultSnapCopy{0, 116};

constexpr int kOptionMadeSpoolCopy = 1;
constexpr int kOptionSnapshotToTape = 4;
constexpr int64_t kPassesEveryChange = 256;
constexpr int kAssocTypeNoSelection = 2;  // rows of this type do not narrow what a copy copies

DbValue integer(int64_t v) { return DbValue::integer(v); }

class SpoolCheck {
  public:
    explicit SpoolCheck(BodyCall& call)
        : m_call(call),
          m_db(call),
          m_policy(call.inputs[0]),
          m_option(call.inputs[1].asInt()),
          m_copy(call.inputs[2]) {}

    Answer decide() {
        DbRow policy = first(
            m_db.rows("SELECT defaultCopy, defaultSnapCopy, flags FROM archGroup WHERE id = ?", {m_policy}));
        if (!policy.empty()) {
            m_defaultCopy = policy[0];
            m_defaultSnapCopy = policy[1];
            if (policy[2].asInt() & kPassesEveryChange) return kProtected;
        }
        DbValue isSnapCopy = m_db.value("SELECT isSnapCopy FROM archGroupCopy WHERE id = ?", {m_copy});
        if (isSnapCopy.asInt() == 1 || m_option == kOptionSnapshotToTape) return snapshotBranch();
        return backupBranch();
    }

    // 0, or the code of the database's failure; the answer counts only with 0.
    int status() const { return m_db.status() ? m_db.status() : m_procedureStatus; }

  private:
    static DbRow first(const std::vector<DbRow>& rows) { return rows.empty() ? DbRow{} : rows.front(); }

    // The spool copy is the default snapshot copy; its destinations are the active snapshot copies of
    // type 1 that copy from it, directly or through active mirror copies.
    Answer snapshotBranch() {
        const DbValue& defSnap = m_defaultSnapCopy;
        if (m_option == kOptionMadeSpoolCopy) {
            if (!defSnap.isNull() && m_copy.asInt() != defSnap.asInt()) return kNotDefaultSnapCopy;
        } else if (!m_db.exists("SELECT 1 FROM archAgingRule WHERE copyId = ? AND retentionDays = 0 "
                                "AND fullCycles = 0",
                                {defSnap})) {
            return kProtected;
        }
        if (m_db.exists("SELECT 1 FROM archMaterializeSnapshotProp WHERE archGroupId = ?1 AND enabled = 1 "
                        "AND type = 0 AND (sourceCopyId = 0 OR sourceCopyId = ?2)",
                        {m_policy, defSnap}))
            return kProtected;
        std::vector<DbRow> candidates = m_db.rows(
            "SELECT id, CASE WHEN sourceCopyId > 0 THEN sourceCopyId ELSE ?2 END FROM archGroupCopy "
            "WHERE archGroupId = ?1 AND type = 1 AND isActive = 1 AND isSnapCopy = 1 AND isMirrorCopy = 0 "
            "AND id <> ?2",
            {m_policy, defSnap});
        if (candidates.empty()) return kUnprotected;

        std::set<int64_t> destinations;
        for (const DbRow& c : candidates) {
            int64_t source = 0;
            if (!resolveThroughMirrors(c[1].asInt(), defSnap.asInt(), source)) continue;
            if (source == defSnap.asInt()) destinations.insert(c[0].asInt());
        }
        if (destinations.empty()) return kUnprotected;
        for (int64_t d : destinations)
            if (copiesEverySubclient(d)) return kProtected;

        std::vector<int64_t> subclients = policySubclients();
        CopyAppPairs pairs;
        for (int64_t d : destinations)
            for (int64_t s : subclients) pairs.insert({d, s});
        if (!keepCovered(pairs)) return kUnprotected;
        std::set<int64_t> covered;
        for (const auto& p : pairs) covered.insert(p.second);
        return covered.size() == std::set<int64_t>(subclients.begin(), subclients.end()).size()
                   ? kProtected
                   : kUnprotected;
    }

    // The spool backup copies of the policy (0 retention days and 0 full cycles) and their destinations:
    // active backup copies of type 1 that copy from them.
    Answer backupBranch() {
        if (!m_db.exists("SELECT 1 FROM archAgingRule R JOIN archGroupCopy C ON R.copyId = C.id "
                         "WHERE C.archGroupId = ? AND C.isSnapCopy = 0 AND R.retentionDays = 0 "
                         "AND R.fullCycles = 0",
                         {m_policy}))
            return kProtected;
        std::vector<DbRow> pairs = m_db.rows(
            "SELECT DISTINCT S.id, D.id FROM archGroupCopy S "
            "JOIN archAgingRule R ON R.copyId = S.id AND R.retentionDays = 0 AND R.fullCycles = 0 "
            "LEFT JOIN archGroupCopy D ON D.archGroupId = ?1 AND D.isSnapCopy = 0 AND D.isActive = 1 "
            "AND D.type = 1 AND D.id <> ?2 AND (D.sourceCopyId = S.id OR (D.sourceCopyId = 0 AND S.id = ?2)) "
            "WHERE S.archGroupId = ?1 AND S.isSnapCopy = 0",
            {m_policy, m_defaultCopy});
        std::map<int64_t, std::set<int64_t>> destinationsOf;
        for (const DbRow& p : pairs) {
            if (p[1].isNull()) return kUnprotected;
            destinationsOf[p[0].asInt()].insert(p[1].asInt());
        }
        // A destination that copies every subclient protects its spool copy.
        for (auto it = destinationsOf.begin(); it != destinationsOf.end();) {
            bool cleared = false;
            for (int64_t d : it->second) cleared = cleared || copiesEverySubclient(d);
            it = cleared ? destinationsOf.erase(it) : std::next(it);
        }
        if (destinationsOf.empty()) return kProtected;

        std::vector<int64_t> subclients = policySubclients();
        CopyAppPairs copied;
        for (const auto& [spool, destinations] : destinationsOf)
            for (int64_t d : destinations)
                for (int64_t s : subclients) copied.insert({d, s});
        if (!keepCovered(copied)) return kUnprotected;
        for (const auto& [spool, destinations] : destinationsOf)
            for (int64_t s : subclients) {
                bool found = false;
                for (int64_t d : destinations) found = found || copied.count({d, s}) > 0;
                if (!found) return kUnprotected;
            }
        return kProtected;
    }

    // Follows the source of a snapshot copy through active mirror copies until it reaches a copy that is
    // no active mirror (or one that names itself). False when the walk comes back to a copy it passed.
    bool resolveThroughMirrors(int64_t source, int64_t defaultSnapCopy, int64_t& resolved) {
        std::set<int64_t> passed{source};
        for (;;) {
            DbValue next = m_db.value(
                "SELECT CASE WHEN sourceCopyId > 0 THEN sourceCopyId ELSE ?2 END FROM archGroupCopy "
                "WHERE id = ?1 AND isActive = 1 AND isMirrorCopy = 1",
                {integer(source), integer(defaultSnapCopy)});
            if (next.isNull() || next.asInt() == source) break;
            if (!passed.insert(next.asInt()).second) return false;
            source = next.asInt();
        }
        resolved = source;
        return true;
    }

    // A copy without selection rows (other than those of assocType 2) copies every subclient.
    bool copiesEverySubclient(int64_t copyId) {
        return !m_db.exists("SELECT 1 FROM archCopyToApp WHERE copyId = ? AND assocType <> ?",
                            {integer(copyId), integer(kAssocTypeNoSelection)});
    }

    std::vector<int64_t> policySubclients() {
        std::vector<int64_t> ids;
        for (const DbRow& r : m_db.rows(
                 "SELECT id FROM APP_Application WHERE dataArchGrpID = ?1 OR logArchGrpID = ?1", {m_policy}))
            ids.push_back(r.front().asInt());
        return ids;
    }

    // False when the database failed; the answer is then not given.
    bool keepCovered(CopyAppPairs& pairs) {
        if (m_db.status()) return false;
        m_procedureStatus = archGetArchCopyToAppAssociations(m_call, pairs);
        return m_procedureStatus == 0;
    }

    BodyCall& m_call;
    BodyReader m_db;
    DbValue m_policy;
    int64_t m_option;
    DbValue m_copy;
    DbValue m_defaultCopy;
    DbValue m_defaultSnapCopy;
    int m_procedureStatus = 0;
};

int canHaveSpooledCopy(BodyCall& call) {
    if (int rc = checkInputCount(call, "archCanHaveSpooledCopy", 3)) return rc;
    SpoolCheck check(call);
    Answer a = check.decide();
    if (int rc = check.status()) return rc;
    call.rows.push_back({DbValue::integer(a.isOK), DbValue::integer(a.failureReason)});
    return 0;
}

const BodyRegistrar registrar("archCanHaveSpooledCopy", canHaveSpooledCopy);

}  // namespace
}  // namespace archdb
