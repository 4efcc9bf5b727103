/*
 * Manages a copy's extended aging rules, one archAgingRuleExtended row per rule kind. m_rules
 * holds them as EXTENDED_Rule_t. The lookups fill it from the copy's rows or from a map read for a
 * whole policy, and setRules replaces it after rejecting repeated kinds. createAgingRule and
 * updateAgingRule each write it back in one transaction. An update matches stored and wanted rules
 * by kind: it updates or deletes stored kinds, inserts new ones, and on a copy flagged WORM
 * refuses any removal or shortening. Kind 0 is never written.
 */
#include "managers/AMAgingRuleExtended.h"

#include <limits>
#include <map>

#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archGroupCopy.h"
#include "db/DBtable.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerRows.h"

namespace {

using managers::dbId;
// Days, grace days and hours are stored as 32-bit numbers; -1 (infinite) stays -1 both ways.
int dbValue(unsigned long long v) { return static_cast<int>(static_cast<long long>(v)); }
// Sign-extends through long long, so a stored -1 becomes the all-ones unsigned value, and dbValue
// turns that back into -1.
unsigned long long ruleValue(int v) { return static_cast<unsigned long long>(static_cast<long long>(v)); }
// Days as a length: -1 (and any negative) keeps data for ever, longer than any count of days.
long long retentionLength(long long days) { return days < 0 ? std::numeric_limits<long long>::max() : days; }

// Builds an in-memory rule from a stored row, widening days, grace days and hours with ruleValue.
EXTENDED_Rule_t ruleOf(const ArchAgingRuleExtended_t& row) {
    EXTENDED_Rule_t rule;
    rule.setRule(ruleValue(row.retentionDays), static_cast<EXTENDED_RULE>(row.retentionRule),
                 ruleValue(row.GraceDays), ruleValue(row.EveryXHours));
    return rule;
}

// Data on a WORM copy cannot be aged early, so its extended rules may only grow.
constexpr int kWormCopyFlag = 0x1000000;

struct RuleName {
    EXTENDED_RULE rule;
    const char* name;
};
// Display names by rule kind; getRuleNameForGUI gives "Unknown" for any kind not listed here.
constexpr RuleName ruleNames[] = {
    {2, "All Fulls"},          {4, "Daily Fulls"},
    {8, "Weekly Fulls"},       {16, "Half Month Fulls"},
    {32, "Monthly Fulls"},     {64, "Quarterly Fulls"},
    {128, "Half Year Fulls"},  {256, "Yearly Fulls"},
    {0x40000, "Hourly Fulls"}, {0x80000, "Every X Hours Fulls"},
};

}  // namespace

AMAgingRuleExtended::AMAgingRuleExtended(unsigned long long copyId, DBtran* tran)
    : m_copyId(static_cast<long long>(copyId)), m_tran(tran) {}

AMAgingRuleExtended::~AMAgingRuleExtended() = default;

int AMAgingRuleExtended::dbFailure(const char* what, int code, const char* text) {
    m_errorText = std::string(what) + " [" + std::to_string(code) + "]: " + (text ? text : "");
    return AM_RULE_DB_ERROR;
}

// A forced result returns before the list is cleared, so the list keeps its old rules.
int AMAgingRuleExtended::lookupAgingRule() {
    int forced;
    if (managers::forcedResult("AMAgingRuleExtended::lookupAgingRule", forced)) return forced;
    m_rules.clear();
    ArchAgingRuleExtended rules(m_tran);
    rules.setIsolationType(4);
    rules.setWhere("copyId = %d", dbId(m_copyId));
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&rules, &fetched, -1, 0)) == 0) m_rules.push_back(ruleOf(*rules.getDataPtr()));
    // The loop ends with 100 when the rows run out; any other code is a failure, and the partly
    // filled list is emptied.
    if (rc != 100) {
        m_rules.clear();
        return dbFailure("Reading the extended aging rules failed", rc, rules.getErrorStr(rc));
    }
    // A copy with no rows returns AM_RULE_NOT_FOUND with an empty list.
    return m_rules.empty() ? AM_RULE_NOT_FOUND : AM_RULE_OK;
}

int AMAgingRuleExtended::readPolicyRules(long long policyId, PolicyRules& rules, std::string& error) {
    rules.clear();
    ArchAgingRuleExtended stored(nullptr);
    stored.setIsolationType(4);
    stored.setWhere("copyId IN (SELECT id FROM archGroupCopy WHERE archGroupId = %d)", dbId(policyId));
    // Each copy's rules in the order of a lookup of the copy alone.
    stored.setOrderBy("copyId, retentionRule");
    int fetched = 0;
    int rc;
    // Rows are grouped by copyId into each copy's list; unlike the basic rule's map, every row is
    // kept.
    while ((rc = getNextRow(&stored, &fetched, -1, 0)) == 0)
        rules[stored.getDataPtr()->copyId].push_back(ruleOf(*stored.getDataPtr()));
    if (rc == 100) return 0;
    error = stored.getErrorStr(rc);
    // A failure empties the map, so callers never see part of a policy.
    rules.clear();
    return rc;
}

int AMAgingRuleExtended::lookupAgingRule(const PolicyRules& rules) {
    int forced;
    if (managers::forcedResult("AMAgingRuleExtended::lookupAgingRule", forced)) return forced;
    // The key is the 32-bit dbId form, matching the copyId stored in the rows.
    const auto found = rules.find(static_cast<long long>(dbId(m_copyId)));
    if (found == rules.end()) {
        // A copy missing from the map gets an empty list, as a lookup of its own rows that found
        // none would.
        m_rules.clear();
        return AM_RULE_NOT_FOUND;
    }
    m_rules = found->second;
    return AM_RULE_OK;
}

// Kind 0 may repeat because it is never written. A repeated kind rejects the whole list and leaves
// m_rules as it was; for example, kinds 4, 8, 4 fail at the second 4.
int AMAgingRuleExtended::setRules(std::list<EXTENDED_Rule_t> rules) {
    int forced;
    if (managers::forcedResult("AMAgingRuleExtended::setRules", forced)) return forced;
    std::set<EXTENDED_RULE> kinds;
    for (const EXTENDED_Rule_t& rule : rules) {
        if (rule.getRule() != 0 && !kinds.insert(rule.getRule()).second) {
            m_errorText = "Extended aging rule kind [" + std::to_string(rule.getRule()) + "] is given twice";
            return AM_RULE_INVALID;
        }
    }
    m_rules = std::move(rules);
    return AM_RULE_OK;
}

// Inserts one row on the object's transaction; an infinite value of -1 is stored as -1 through
// dbValue.
int AMAgingRuleExtended::insertRule(const EXTENDED_Rule_t& rule) {
    ArchAgingRuleExtended binding(m_tran);
    ArchAgingRuleExtended_t& row = *binding.getDataPtr();
    row.copyId = dbId(m_copyId);
    row.retentionRule = static_cast<int>(rule.getRule());
    row.retentionDays = dbValue(rule.getDays());
    row.GraceDays = dbValue(rule.getGraceDays());
    row.EveryXHours = dbValue(rule.getEveryXHours());
    int rc = binding.rowInsert(false);
    if (rc) return dbFailure("Creating an extended aging rule failed", rc, binding.getErrorStr(rc));
    return AM_RULE_OK;
}

// A missing copy (100) reads as not WORM and succeeds. worm is set before the error check, so it
// is false on any failure.
int AMAgingRuleExtended::readWormMark(bool& worm) {
    ArchGroupCopy copy(m_tran);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", dbId(m_copyId));
    int rc = getOneRow(&copy, false, -1, 0);
    worm = rc == 0 && (copy.getDataPtr()->flags & kWormCopyFlag) != 0;
    if (rc != 0 && rc != 100) return dbFailure("Reading the copy failed", rc, copy.getErrorStr(rc));
    return AM_RULE_OK;
}

// Records the stored days of each of the copy's kinds in the map; on failure the map may be partly
// filled.
int AMAgingRuleExtended::readStoredDays(std::map<EXTENDED_RULE, long long>& days) {
    ArchAgingRuleExtended rows(m_tran);
    rows.setIsolationType(4);
    rows.setWhere("copyId = %d", dbId(m_copyId));
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&rows, &fetched, -1, 0)) == 0)
        days[static_cast<EXTENDED_RULE>(rows.getDataPtr()->retentionRule)] = rows.getDataPtr()->retentionDays;
    if (rc != 100) return dbFailure("Reading the extended aging rules failed", rc, rows.getErrorStr(rc));
    return AM_RULE_OK;
}

int AMAgingRuleExtended::createAgingRule() {
    int forced;
    if (managers::forcedResult("AMAgingRuleExtended::createAgingRule", forced)) return forced;
    // All rules or none: a savepoint inside the caller's open transaction, else a transaction of its own.
    DBtran tran;
    if (int rc = tran.startTran())
        return dbFailure("Starting a transaction failed", rc, tran.getErrorStr(rc));
    std::map<EXTENDED_RULE, long long> stored;
    // The stored kinds are read after the transaction starts.
    if (int rc = readStoredDays(stored)) return rc;
    for (const EXTENDED_Rule_t& rule : m_rules) {
        // Any given kind that is already stored fails the whole creation before anything is
        // inserted.
        if (stored.count(rule.getRule())) {
            m_errorText = "Copy [" + std::to_string(m_copyId) + "] has an extended aging rule of kind [" +
                          std::to_string(rule.getRule()) + "] already";
            return AM_RULE_EXISTS;
        }
    }
    for (const EXTENDED_Rule_t& rule : m_rules) {
        if (rule.getRule() == 0) continue;
        if (int rc = insertRule(rule)) return rc;  // the transaction rolls back when it goes
    }
    if (int rc = tran.commitTran())
        return dbFailure("Committing the aging rules failed", rc, tran.getErrorStr(rc));
    return AM_RULE_OK;
}

int AMAgingRuleExtended::updateAgingRule() {
    int forced;
    if (managers::forcedResult("AMAgingRuleExtended::updateAgingRule", forced)) return forced;
    // The rules to keep, by kind, as pointers into m_rules, which stays unchanged for the rest of
    // the call. Kind 0 is left out, so it is neither matched nor inserted.
    std::map<EXTENDED_RULE, const EXTENDED_Rule_t*> wanted;
    for (const EXTENDED_Rule_t& rule : m_rules)
        if (rule.getRule() != 0) wanted[rule.getRule()] = &rule;

    DBtran tran;
    if (int rc = tran.startTran())
        return dbFailure("Starting a transaction failed", rc, tran.getErrorStr(rc));
    std::map<EXTENDED_RULE, long long> stored;
    if (int rc = readStoredDays(stored)) return rc;
    bool worm = false;
    if (int rc = readWormMark(worm)) return rc;
    if (worm) {
        // On a WORM copy every stored kind must still be wanted and must keep data at least as
        // long. For example, stored 30 with wanted 20 fails with AM_RULE_WORM_REDUCED. Wanted -1
        // always passes, because retentionLength maps it to the greatest length. Stored -1 fails
        // against any finite count.
        for (const auto& [kind, days] : stored) {
            auto it = wanted.find(kind);
            if (it == wanted.end()) {
                m_errorText = "Copy [" + std::to_string(m_copyId) +
                              "] is a WORM copy: its extended rule of kind [" + std::to_string(kind) +
                              "] cannot be removed";
                return AM_RULE_WORM_REMOVED;
            }
            // getDays is unsigned, so casting to long long turns an infinite value back into -1
            // before the comparison.
            if (retentionLength(static_cast<long long>(it->second->getDays())) < retentionLength(days)) {
                m_errorText = "Copy [" + std::to_string(m_copyId) +
                              "] is a WORM copy: its extended rule of kind [" + std::to_string(kind) +
                              "] cannot keep data for fewer days";
                return AM_RULE_WORM_REDUCED;
            }
        }
    }
    // All checks finish before any write, so a WORM refusal changes nothing. Each stored kind is
    // then updated from its wanted rule, or deleted when no rule of that kind is wanted.
    for (const auto& [kind, days] : stored) {
        ArchAgingRuleExtended binding(m_tran);
        // The binding is never loaded; its filter alone selects the single row of this copy and
        // kind.
        binding.setWhere("copyId = %d AND retentionRule = %d", dbId(m_copyId), static_cast<int>(kind));
        auto it = wanted.find(kind);
        int rc = it == wanted.end()
                     ? binding.rowDelete()
                     : binding.rowUpdate("retentionDays = %d, GraceDays = %d, EveryXHours = %d",
                                         dbValue(it->second->getDays()), dbValue(it->second->getGraceDays()),
                                         dbValue(it->second->getEveryXHours()));
        if (rc) return dbFailure("Updating an extended aging rule failed", rc, binding.getErrorStr(rc));
    }
    // Wanted kinds that are not yet stored are inserted last.
    for (const auto& [kind, rule] : wanted)
        if (!stored.count(kind))
            if (int rc = insertRule(*rule)) return rc;
    if (int rc = tran.commitTran())
        return dbFailure("Committing the aging rules failed", rc, tran.getErrorStr(rc));
    return AM_RULE_OK;
}

// A linear search of ruleNames; an unlisted kind, 0 included, sets "Unknown" and returns
// AM_RULE_NOT_FOUND.
int AMAgingRuleExtended::getRuleNameForGUI(EXTENDED_RULE rule, std::string& name) {
    for (const RuleName& r : ruleNames) {
        if (r.rule == rule) {
            name = r.name;
            return AM_RULE_OK;
        }
    }
    name = "Unknown";
    return AM_RULE_NOT_FOUND;
}
