// Copy update, retention: the basic aging rule (updated, or created when the copy has none), the request's
// extended rules adjusted to it, then the extended rules stored. Inside the update's transaction, so a
// refused extended rule (a WORM copy's rule reduced or removed) takes the basic rule back with it.
#include <list>
#include <string>

#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"

namespace copies {

namespace {

// Writes a copy's retention through two aging-rule objects sharing the handler's transaction:
// AMAgingRule holds days, cycles, start points, flags and archiver days, and AMAgingRuleExtended
// holds up to three extended rules. storeRetention settles the basic rule and writes the values
// read back from it into the copy's retention rules. It then sets each requested extended rule's
// state (0 off, 1 in force, 2 keep the stored one) and hands over to storeExtendedRetention.
// m_oldExtendedRules holds the stored extended rules and m_newExtendedRules the list to write;
// storeRetention clears both, and storeExtendedRetention's length checks rely on that. Every
// failure logs, sets a catalogue error and returns false.
constexpr int kRetainJobsFlag = 0x80;
// Marks no limit: negative archiver days are stored as this, and retention days equal to it count
// as infinite and switch the extended rules off.
constexpr long long kInfinite = -1;

// State 0 marks an extended rule as off, so inForce in storeExtendedRetention skips it.
void switchOff(xj::Object<App::ExtendedRetentionRule>& rule) { rule.edit().state.set(0); }

}  // namespace

bool CopyUpdate::storeRetention() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    // Mirror copies report success without touching any aging rule.
    if (copy.isMirrorCopy.get() != 0) return true;
    const bool hadRules = copy.retentionRules.isSet();
    App::RetentionRules none;
    // Without request settings an empty default set is read instead; on the update path only the
    // fields it marks as set are applied.
    const App::RetentionRules& rules = hadRules ? copy.retentionRules.get() : none;

    {
        AMAgingRule rule(static_cast<unsigned long long>(m_copyId), h.m_tran);
        // A lookup result of 0 means a basic rule exists and is updated; any other result creates
        // one, but only when the request carries retention settings.
        if (rule.lookupAgingRule() == 0) {
            if (rules.retentionDays.isSet()) rule.setDays(rules.retentionDays.get());
            if (rules.retentionCycles.isSet()) rule.setCycles(rules.retentionCycles.get());
            if (rules.ruleStart.isSet()) {
                const App::RetentionRuleStart& start = rules.ruleStart.get();
                if (start.weekStart.isSet())
                    rule.setWeekStart(static_cast<std::uint32_t>(start.weekStart.get()));
                if (start.monthStart.isSet()) rule.setMonthStart(start.monthStart.get());
                if (start.yearStart.isSet())
                    rule.setYearStart(static_cast<std::uint32_t>(start.yearStart.get()));
                if (start.minutesSinceDayStarts.isSet())
                    rule.setMinutesSinceDayStarts(start.minutesSinceDayStarts.get());
            }
            if (rules.flags.isSet()) {
                const auto jobs = static_cast<std::int32_t>(rules.retentionJobs.get());
                // Jobs are kept only when m_retentionFlags has bit 0x80 and the request's count is
                // positive: flags 0x80 with 5 jobs stores 5, while flags 0 or jobs -1 stores 0.
                rule.setJobs((m_retentionFlags & kRetainJobsFlag) && jobs > 0 ? jobs : 0);
                rule.setFlags(m_retentionFlags);
            }
            // A negative archiver day count, such as -7, is stored as kInfinite.
            if (rules.archiverRetentionDays.isSet())
                rule.setArchiverRetDays(
                    rules.archiverRetentionDays.get() < 0 ? kInfinite : rules.archiverRetentionDays.get());
            if (rule.updateAgingRule() != 0) {
                h.m_event.Error(kUpdateCopyTag, "Can not Update Aging Rule, Archive Group Copy [%d]",
                                m_copyId);
                setCatalogueError(h, 0x230000C5, m_copyId);
                return false;
            }
            // The values read back from the rule replace the request's, so the infinite check
            // below sees what the rule now holds rather than what was asked.
            App::RetentionRules& stored = copy.retentionRules.edit();
            stored.retentionDays.set(rule.getDays());
            stored.retentionCycles.set(rule.getCycles());
            stored.archiverRetentionDays.set(rule.getArchiverRetDays());
            stored.retentionJobs.set(rule.getJobs());
        } else if (hadRules) {
            // A rule made from part of the retention settings must not keep data for no time at all: days
            // or cycles the request leaves out keep data for ever until someone sets them.
            const App::RetentionRuleStart& start = rules.ruleStart.get();
            rule.setDays(rules.retentionDays.isSet() ? rules.retentionDays.get() : kInfinite);
            rule.setCycles(rules.retentionCycles.isSet() ? rules.retentionCycles.get() : kInfinite);
            rule.setWeekStart(static_cast<std::uint32_t>(start.weekStart.get()));
            rule.setMonthStart(start.monthStart.get());
            rule.setYearStart(static_cast<std::uint32_t>(start.yearStart.get()));
            rule.setMinutesSinceDayStarts(start.minutesSinceDayStarts.get());
            if (rules.flags.isSet()) rule.setFlags(m_retentionFlags);
            rule.setArchiverRetDays(
                rules.archiverRetentionDays.get() < 0 ? kInfinite : rules.archiverRetentionDays.get());
            if (rule.createAgingRule() != 0) {
                h.m_event.Debug(kUpdateCopyTag, "Can not Creat Aging Rule, Archive Group Copy [%d]",
                                m_copyId);
                setCatalogueError(h, 0x230000C4, m_copyId);
                return false;
            }
        }
    }

    // Bound to the same copy id and transaction as the basic rule.
    AMAgingRuleExtended extended(static_cast<unsigned long long>(m_copyId), h.m_tran);
    m_oldExtendedRules.clear();
    m_newExtendedRules.clear();
    const int lookup = extended.lookupAgingRule();
    const App::RetentionRules& settled = copy.retentionRules.get();
    // The rules an infinite retention switches off are read too, so that their deletion is described.
    if (lookup == 0) extended.getRules(m_oldExtendedRules);
    // Data kept for ever has no extended rules: an infinite retention switches the stored ones off, named
    // or not.
    const bool infinite =
        lookup == 0 && copy.retentionRules.isSet() && settled.retentionDays.get() == kInfinite;
    // Extended rules are reworked only when retention is infinite or the request names at least
    // one extended rule.
    const bool asksExtended =
        infinite || (hadRules && (settled.extendedRule1.isSet() || settled.extendedRule2.isSet() ||
                                  settled.extendedRule3.isSet()));
    if (!asksExtended) {
        // A request that says nothing of the extended rules leaves the stored ones as they are.
        m_newExtendedRules = m_oldExtendedRules;
        // The stored rules are still checked against the copy's retention settings, or against an
        // empty set when the copy has none.
        App::RetentionRules empty;
        App::RetentionRules* validated = copy.retentionRules.isSet() ? &copy.retentionRules.edit() : &empty;
        if (!h.validateExtendedRetentionRules(validated)) {
            h.m_event.Error(
                kUpdateCopyTag,
                "Invalid extended retention rules are specified, please check the order of rules specified.");
            setCatalogueError(h, 0x23000C0F);
            return false;
        }
        return true;
    }

    App::RetentionRules& request = copy.retentionRules.edit();
    // Slots in order 1, 2, 3; the order matters, since stored rules are matched to slots by
    // position below.
    xj::Object<App::ExtendedRetentionRule>* requested[] = {&request.extendedRule1, &request.extendedRule2,
                                                           &request.extendedRule3};
    // A rule the request leaves out is kept as stored, not dropped with the rules after it.
    if (lookup == 0)
        for (xj::Object<App::ExtendedRetentionRule>* rule : requested)
            if (!rule->isSet()) rule->edit().state.set(2);
    // Infinite retention switches all three slots off, including any just marked keep.
    if (request.retentionDays.get() == kInfinite)
        for (xj::Object<App::ExtendedRetentionRule>* rule : requested) switchOff(*rule);
    // An off rule switches off every rule after it, so the rules in use stay a prefix: rule1 off
    // leaves 2 and 3 off, rule2 off leaves 3 off.
    if (request.extendedRule1.get().state.get() == 0) {
        switchOff(request.extendedRule2);
        switchOff(request.extendedRule3);
    }
    if (request.extendedRule2.get().state.get() == 0) switchOff(request.extendedRule3);
    if (lookup == 0) {
        // Stored rules pair with slots by position. With two stored rules and only rule1
        // requested, rule2 takes the second stored rule's values and state 1. Rule3 stays at state
        // 2 because the loop stops when the stored list ends, so it is not written.
        auto stored = m_oldExtendedRules.begin();
        for (xj::Object<App::ExtendedRetentionRule>* wanted : requested) {
            const bool keep = wanted->get().state.get() == 2;
            if (stored == m_oldExtendedRules.end()) break;
            if (keep) {
                App::ExtendedRetentionRule& rule = wanted->edit();
                rule.state.set(1);
                rule.retentionDays.set(static_cast<long long>(stored->getDays()));
                rule.ruleValue.set(static_cast<long long>(stored->getRule()));
                rule.graceDays.set(static_cast<long long>(stored->getGraceDays()));
                rule.everyXHours.set(static_cast<long long>(stored->getEveryXHours()));
            }
            ++stored;
        }
    }
    // The lookup result decides whether storeExtendedRetention updates the extended rule or
    // creates it.
    return storeExtendedRetention(extended, lookup);
}

bool CopyUpdate::storeExtendedRetention(AMAgingRuleExtended& extended, int lookup) {
    EvArchMgrXML& h = m_handler;
    App::RetentionRules* rules = m_copy->retentionRules.isSet() ? &m_copy->retentionRules.edit() : nullptr;
    App::RetentionRules empty;
    App::RetentionRules* validated = rules ? rules : &empty;
    // Validation runs before anything is appended, so a wrong rule order fails with 0x23000C0F and
    // writes nothing.
    if (!h.validateExtendedRetentionRules(validated)) {
        h.m_event.Error(
            kUpdateCopyTag,
            "Invalid extended retention rules are specified, please check the order of rules specified.");
        setCatalogueError(h, 0x23000C0F);
        return false;
    }
    const App::RetentionRules& request = *validated;
    auto inForce = [](const xj::Object<App::ExtendedRetentionRule>& rule) {
        return rule.isSet() && rule.get().state.get() == 1;
    };
    auto append = [this](const App::ExtendedRetentionRule& rule) {
        EXTENDED_Rule_t stored;
        stored.setRule(static_cast<unsigned long long>(rule.retentionDays.get()),
                       static_cast<EXTENDED_RULE>(rule.ruleValue.get()),
                       static_cast<unsigned long long>(rule.graceDays.get()),
                       static_cast<unsigned long long>(rule.everyXHours.get()));
        m_newExtendedRules.push_back(stored);
    };
    const std::string copyId = "[" + std::to_string(m_copyId) + "]";
    // Logs the line, records the code against the copy id and returns false, so each failure
    // branch is a single return.
    auto fail = [&](const std::string& line, long long code) {
        h.m_event.Error(kUpdateCopyTag, "%s", line.c_str());
        setCatalogueError(h, code, m_copyId);
        return false;
    };

    if (lookup == 0) {
        if (inForce(request.extendedRule1)) append(request.extendedRule1.get());
        // A later rule is appended only if every earlier one was, checked by the list length: with
        // rule1 and rule3 in force and rule2 off, rule1 alone is stored.
        if (inForce(request.extendedRule2) && m_newExtendedRules.size() == 1)
            append(request.extendedRule2.get());
        if (inForce(request.extendedRule3) && m_newExtendedRules.size() == 2)
            append(request.extendedRule3.get());
        // Replaces the rule set wholesale with m_newExtendedRules, which may be empty when every
        // slot is off.
        if (extended.setRules(m_newExtendedRules) != 0)
            return fail(
                "Failed in AMAgingRuleSelective::setRules() for Extended Retention, Copy ID " + copyId,
                0x230000C5);
        // A WORM copy refuses a shorter or a removed extended rule with its own result codes, each
        // mapped to its own catalogue error.
        switch (extended.updateAgingRule()) {
            case 0:
                return true;
            case AM_RULE_WORM_REDUCED:
                return fail("Can not reduce Extended Retention for a worm copy, Copy ID " + copyId,
                            0x23000663);
            case AM_RULE_WORM_REMOVED:
                return fail("Can not remove an Extended Retention rule for a worm copy, Copy ID " + copyId,
                            0x23000664);
            default:
                return fail("Can not Update Aging Rule for Selective Pruning, Archive Group Copy " + copyId,
                            0x230000C5);
        }
    }
    if (lookup == AM_RULE_NOT_FOUND) {
        // With no extended rule stored yet, nothing is created unless the request sets rule1.
        if (!request.extendedRule1.isSet()) return true;
        if (inForce(request.extendedRule1)) append(request.extendedRule1.get());
        // Unlike the update path, in-force rules are appended without the length check, so rule1
        // and rule3 in force store two rules.
        if (inForce(request.extendedRule2)) append(request.extendedRule2.get());
        if (inForce(request.extendedRule3)) append(request.extendedRule3.get());
        if (extended.setRules(m_newExtendedRules) != 0)
            return fail(
                "Failed in AMAgingRuleSelective::setRules() for Selective Pruning, Archive Group Copy " +
                    copyId,
                0x230000C5);
        if (extended.createAgingRule() != 0)
            return fail("Can not Create Aging Rule for Selective Pruning, Archive Group Copy " + copyId,
                        0x230000C5);
        return true;
    }
    // Any other lookup result means the lookup itself failed.
    return fail("Failed to lookup aging rule for Archive Group Copy " + copyId, 0x230000C5);
}

}  // namespace copies
