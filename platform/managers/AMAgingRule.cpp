/*
 * Loads, creates and updates the single basic aging rule of a copy through ArchAgingRule bindings.
 * The members hold the rule: take copies a stored row into them, the setters change them and mark
 * the object changed, and createAgingRule or updateAgingRule write them back as 32-bit columns. A
 * rule can come from the copy's own row or from a map read once for a whole storage policy. Both
 * lookups, createAgingRule and updateAgingRule first ask managers::forcedResult, so a test can
 * impose their result.
 */
#include "managers/AMAgingRule.h"

#include "Db/Tbl/archAgingRule.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerRows.h"

namespace {

// The copy ids of the tables are 32-bit.
using managers::dbId;

// The copy's stored rule into the binding's row: 0, 100 when it has none, else the database's code.
int readStoredRule(ArchAgingRule& rule, long long copyId) {
    rule.setIsolationType(4);
    rule.setWhere("copyId = %d", dbId(copyId));
    // getOneRow fills the binding's data row, which the caller reads through getDataPtr after a 0.
    return getOneRow(&rule, false, -1, 0);
}

}  // namespace

// The unsigned copy id is stored signed. The transaction pointer is handed to every binding and is
// never deleted here.
AMAgingRule::AMAgingRule(unsigned long long copyId, DBtran* tran)
    : m_copyId(static_cast<long long>(copyId)), m_tran(tran) {}

AMAgingRule::~AMAgingRule() = default;

// Stores the text as "what [code]: text" and turns every database failure into AM_RULE_DB_ERROR.
int AMAgingRule::dbFailure(const char* what, int code, const char* text) {
    m_errorText = std::string(what) + " [" + std::to_string(code) + "]: " + (text ? text : "");
    return AM_RULE_DB_ERROR;
}

int AMAgingRule::lookupAgingRule() {
    int forced;
    // A forced result replaces the whole lookup and leaves the members as they were.
    if (managers::forcedResult("AMAgingRule::lookupAgingRule", forced)) return forced;
    ArchAgingRule rule(m_tran);
    int rc = readStoredRule(rule, m_copyId);
    if (rc == 100) return AM_RULE_NOT_FOUND;
    if (rc) return dbFailure("Reading the aging rule failed", rc, rule.getErrorStr(rc));
    // The members now equal the stored row and are marked unchanged.
    take(*rule.getDataPtr());
    return AM_RULE_OK;
}

int AMAgingRule::readPolicyRules(long long policyId, PolicyRules& rules, std::string& error) {
    rules.clear();
    ArchAgingRule rule(nullptr);
    rule.setIsolationType(4);
    // One query covers all the policy's copies, so listing copies needs no lookup per copy.
    rule.setWhere("copyId IN (SELECT id FROM archGroupCopy WHERE archGroupId = %d)", dbId(policyId));
    rule.setOrderBy("copyId");
    int fetched = 0;
    int rc;
    // A copy's first row is its rule, as a lookup of the copy alone reads it.
    while ((rc = getNextRow(&rule, &fetched, -1, 0)) == 0)
        rules.try_emplace(rule.getDataPtr()->copyId, *rule.getDataPtr());
    if (rc == 100) return 0;
    error = rule.getErrorStr(rc);
    // A failure partway through empties the map, so callers never see a partial set.
    rules.clear();
    return rc;
}

int AMAgingRule::lookupAgingRule(const PolicyRules& rules) {
    int forced;
    if (managers::forcedResult("AMAgingRule::lookupAgingRule", forced)) return forced;
    // The key is dbId of the copy id, the same 32-bit form stored in the rows' copyId.
    const auto found = rules.find(static_cast<long long>(dbId(m_copyId)));
    if (found == rules.end()) return AM_RULE_NOT_FOUND;
    take(found->second);
    return AM_RULE_OK;
}

void AMAgingRule::take(const ArchAgingRule_t& row) {
    m_days = row.retentionDays;
    m_cycles = row.fullCycles;
    m_flags = row.flags;
    m_weekStart = row.weekStart;
    m_monthStart = row.monthStart;
    m_yearStart = row.yearStart;
    m_archiverRetDays = row.archiverRetDays;
    m_jobs = row.retentionJobs;
    m_minutesSinceDayStarts = row.minutesSinceDayStarts;
    // With the members equal to the stored row, updateAgingRule writes nothing until a setter
    // runs.
    m_unchanged = true;
}

int AMAgingRule::createAgingRule() {
    int forced;
    if (managers::forcedResult("AMAgingRule::createAgingRule", forced)) return forced;
    // The copy keeps one rule: a second one would make every later read pick either.
    ArchAgingRule rule(m_tran);
    int rc = readStoredRule(rule, m_copyId);
    if (rc == 0) {
        m_errorText = "Copy [" + std::to_string(m_copyId) + "] has an aging rule already";
        return AM_RULE_EXISTS;
    }
    // Only a missing row (100) lets the insert go on; any other non-zero code is a read failure.
    if (rc != 100) return dbFailure("Reading the aging rule failed", rc, rule.getErrorStr(rc));
    // The binding's own data row is filled and inserted.
    ArchAgingRule_t& row = *rule.getDataPtr();
    row.copyId = dbId(m_copyId);
    row.retentionDays = static_cast<int>(m_days);
    row.fullCycles = static_cast<int>(m_cycles);
    row.flags = static_cast<int>(m_flags);
    row.weekStart = static_cast<int>(m_weekStart);
    row.monthStart = static_cast<int>(m_monthStart);
    row.yearStart = static_cast<int>(m_yearStart);
    row.archiverRetDays = static_cast<int>(m_archiverRetDays);
    row.retentionJobs = static_cast<int>(m_jobs);
    row.minutesSinceDayStarts = static_cast<int>(m_minutesSinceDayStarts);
    rc = rule.rowInsert(false);
    if (rc) return dbFailure("Creating the aging rule failed", rc, rule.getErrorStr(rc));
    // After the insert the members match the stored rule.
    m_unchanged = true;
    return AM_RULE_OK;
}

int AMAgingRule::updateAgingRule() {
    int forced;
    if (managers::forcedResult("AMAgingRule::updateAgingRule", forced)) return forced;
    // No database access happens here. This also holds for a freshly constructed object that no
    // setter has touched, since m_unchanged starts true.
    if (m_unchanged) return AM_RULE_OK;
    ArchAgingRule rule(m_tran);
    int rc = readStoredRule(rule, m_copyId);
    // An update needs an existing row; a copy without one gets AM_RULE_NOT_FOUND and no row is
    // inserted.
    if (rc == 100) return AM_RULE_NOT_FOUND;
    if (rc) return dbFailure("Reading the aging rule failed", rc, rule.getErrorStr(rc));
    // All nine columns are rewritten from the members, not only the ones a setter changed.
    rc = rule.rowUpdate(
        "retentionDays = %d, fullCycles = %d, flags = %d, weekStart = %d, monthStart = %d, yearStart = %d, "
        "archiverRetDays = %d, retentionJobs = %d, minutesSinceDayStarts = %d",
        static_cast<int>(m_days), static_cast<int>(m_cycles), static_cast<int>(m_flags),
        static_cast<int>(m_weekStart), static_cast<int>(m_monthStart), static_cast<int>(m_yearStart),
        static_cast<int>(m_archiverRetDays), static_cast<int>(m_jobs),
        static_cast<int>(m_minutesSinceDayStarts));
    if (rc) return dbFailure("Updating the aging rule failed", rc, rule.getErrorStr(rc));
    m_unchanged = true;
    return AM_RULE_OK;
}
