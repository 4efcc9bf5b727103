// One extended retention rule of a copy: which full backups it keeps (its kind), for how many days, with
// its grace days and its every-X-hours value.
#pragma once

typedef unsigned long long EXTENDED_RULE;

struct EXTENDED_Rule_t {
    EXTENDED_Rule_t() = default;
    ~EXTENDED_Rule_t() = default;

    // The reserved values and the last value are the rule manager's; a rule set here leaves them alone.
    void setRule(unsigned long long ruleDays, EXTENDED_RULE ruleKind, unsigned long long ruleGraceDays,
                 unsigned long long ruleEveryXHours) {
        days = ruleDays;
        rule = ruleKind;
        graceDays = ruleGraceDays;
        everyXHours = ruleEveryXHours;
    }
    unsigned long long getDays() const { return days; }
    EXTENDED_RULE getRule() const { return rule; }
    unsigned long long getGraceDays() const { return graceDays; }
    unsigned long long getEveryXHours() const { return everyXHours; }

    unsigned long long days = 0;  // -1 (all bits set) keeps data for ever
    EXTENDED_RULE rule = 0;       // 0: no rule
    unsigned long long reserved1 = 0;
    unsigned long long reserved2 = 0;
    unsigned long long graceDays = 0;
    unsigned long long everyXHours = 0;
    int lastValue = -1;
};
