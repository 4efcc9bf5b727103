// The extended retention rules of one copy, one archAgingRuleExtended row per rule kind.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>

#include "managers/AMAgingRule.h"
#include "managers/ExtendedRule.h"

class AMAgingRuleExtended {
  public:
    AMAgingRuleExtended(unsigned long long copyId, DBtran* tran);
    ~AMAgingRuleExtended();
    AMAgingRuleExtended(const AMAgingRuleExtended&) = delete;
    AMAgingRuleExtended& operator=(const AMAgingRuleExtended&) = delete;

    // AM_RULE_OK with the rules loaded in kind order, AM_RULE_NOT_FOUND when the copy has none.
    int lookupAgingRule();
    // The rules of every copy of a storage policy by copy id, read at once for a list of its copies: 0,
    // else the database's code (`error` says why).
    using PolicyRules = std::map<long long, std::list<EXTENDED_Rule_t>>;
    static int readPolicyRules(long long policyId, PolicyRules& rules, std::string& error);
    // The same as lookupAgingRule, taken from the rules of the copy's policy read at once.
    int lookupAgingRule(const PolicyRules& rules);
    // AM_RULE_INVALID when two rules share a kind: the copy keeps one rule per kind.
    int setRules(std::list<EXTENDED_Rule_t> rules);
    // Inserts the rules set; a rule of kind 0 is no rule and is not stored. AM_RULE_EXISTS, and nothing
    // stored, when the copy has a rule of one of the kinds already.
    int createAgingRule();
    // Makes the copy's stored rules those set: kinds no longer set go, new kinds come, kept kinds get the
    // new days, grace days and hours and keep their period bounds. On a WORM copy (copy flag 0x1000000) a
    // stored kind may not go (AM_RULE_WORM_REMOVED) nor keep data for fewer days (AM_RULE_WORM_REDUCED);
    // the stored rules then stay as they are.
    int updateAgingRule();

    void getRules(std::list<EXTENDED_Rule_t>& rules) const { rules = m_rules; }

    // The display name of a rule kind; AM_RULE_NOT_FOUND and "Unknown" for a kind without one.
    static int getRuleNameForGUI(EXTENDED_RULE rule, std::string& name);

    long long getCopyId() const { return m_copyId; }
    const std::string& getErrorText() const { return m_errorText; }

  private:
    int dbFailure(const char* what, int code, const char* text);
    int insertRule(const EXTENDED_Rule_t& rule);
    int readStoredDays(std::map<EXTENDED_RULE, long long>& days);
    int readWormMark(bool& worm);

    long long m_copyId;
    DBtran* m_tran;
    std::list<EXTENDED_Rule_t> m_rules;
    std::string m_errorText;
};
