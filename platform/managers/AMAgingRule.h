// The basic retention (aging) rule of one copy, kept in its archAgingRule row.
#pragma once

#include <map>
#include <string>

#include "Db/Tbl/archAgingRule.h"

class DBtran;

// Result codes of the rule managers' operations.
enum AMAgingRuleResult : int {
    AM_RULE_OK = 0,
    AM_RULE_NOT_FOUND = 1,      // the copy has no rule of this kind
    AM_RULE_DB_ERROR = 2,       // the database refused; getErrorText says why
    AM_RULE_INVALID = 3,        // the rules handed in cannot be stored
    AM_RULE_EXISTS = 4,         // a rule to be created is stored already
    AM_RULE_WORM_REDUCED = 93,  // a WORM copy's extended rule would keep data for fewer days
    AM_RULE_WORM_REMOVED = 94,  // a WORM copy's extended rule would be removed
};

class AMAgingRule {
  public:
    AMAgingRule(unsigned long long copyId, DBtran* tran);
    ~AMAgingRule();
    AMAgingRule(const AMAgingRule&) = delete;
    AMAgingRule& operator=(const AMAgingRule&) = delete;

    // Reads the copy's rule into the members; leaves it marked unchanged.
    int lookupAgingRule();
    // The rules of every copy of a storage policy by copy id, read at once for a list of its copies: 0,
    // else the database's code (`error` says why).
    using PolicyRules = std::map<long long, ArchAgingRule_t>;
    static int readPolicyRules(long long policyId, PolicyRules& rules, std::string& error);
    // The same as lookupAgingRule, taken from the rules of the copy's policy read at once.
    int lookupAgingRule(const PolicyRules& rules);
    // Inserts the copy's rule; fails when the copy has one already.
    int createAgingRule();
    // Writes the members over the copy's rule; a rule that no setter touched since the lookup is left alone.
    int updateAgingRule();

    void setCycles(long long v) { set(m_cycles, v); }
    void setDays(long long v) { set(m_days, v); }
    void setFlags(long long v) { set(m_flags, v); }
    void setMinutesSinceDayStarts(long long v) { set(m_minutesSinceDayStarts, v); }
    void setWeekStart(long long v) { set(m_weekStart, v); }
    void setMonthStart(long long v) { set(m_monthStart, v); }
    void setYearStart(long long v) { set(m_yearStart, v); }
    void setArchiverRetDays(long long v) { set(m_archiverRetDays, v); }
    void setJobs(long long v) { set(m_jobs, v); }

    long long getCopyId() const { return m_copyId; }
    long long getCycles() const { return m_cycles; }
    long long getDays() const { return m_days; }
    long long getFlags() const { return m_flags; }
    long long getMinutesSinceDayStarts() const { return m_minutesSinceDayStarts; }
    long long getWeekStart() const { return m_weekStart; }
    long long getMonthStart() const { return m_monthStart; }
    long long getYearStart() const { return m_yearStart; }
    long long getArchiverRetDays() const { return m_archiverRetDays; }
    long long getJobs() const { return m_jobs; }

    bool isUnchanged() const { return m_unchanged; }
    const std::string& getErrorText() const { return m_errorText; }

  private:
    void set(long long& member, long long v) {
        member = v;
        m_unchanged = false;
    }
    int dbFailure(const char* what, int code, const char* text);
    void take(const ArchAgingRule_t& row);

    bool m_unchanged = true;
    long long m_copyId;
    long long m_cycles = 0;
    long long m_days = 0;
    long long m_flags = 0;
    long long m_minutesSinceDayStarts = 0;
    long long m_weekStart = 0;
    long long m_monthStart = 0;
    long long m_yearStart = 0;
    long long m_archiverRetDays = 0;
    long long m_jobs = 0;

    DBtran* m_tran;
    std::string m_errorText;
};
