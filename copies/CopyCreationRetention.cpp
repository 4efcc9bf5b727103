// Copy creation, after the core call: the new copy's basic and extended retention rules, and the retention
// of the global secondary-copy policy a dependent copy follows.
#include <list>

#include "Db/Proc/archUpdateGACPDependentRetention.h"
#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"

namespace copies {

namespace {

constexpr int kUnlimitedRetentionFlag = 0x4;
constexpr int kRetainByJobsFlag = 0x80;
// -1 is the value stored for any limit that is unlimited or negative.
constexpr long long kUnlimited = -1;
constexpr long long kDefaultWeekStart = 5;
constexpr long long kDefaultMonthStart = 1;

}  // namespace

// Stores retention for a copy that is not a mirror. The basic aging rule is created or updated;
// then the extended rules are validated and written as a selective-pruning rule. A copy that
// follows a global aux copy policy and does not override it afterwards takes that policy's
// retention through a stored procedure. Each failure sets a catalogue error and returns false.
bool CopyCreation::storeRetention() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    const unsigned long copyId = static_cast<unsigned long>(m_ret.copyId);

    // A mirror copy (isMirrorCopy 1) stores no rules of its own and goes straight to the
    // global-policy step.
    if (copy.isMirrorCopy.get() != 1) {
        App::RetentionRules& rules = copy.retentionRules.edit();
        const App::RetentionRuleStart& start = rules.ruleStart.edit();
        const bool unlimited = m_retentionFlags & kUnlimitedRetentionFlag;
        // With the unlimited bit 0x4 set, every value becomes -1. Without it, 30 stays 30 and -5
        // becomes -1.
        auto limitOf = [unlimited](long long value) { return unlimited || value < 0 ? kUnlimited : value; };

        AMAgingRule rule(copyId, h.m_tran);
        // The lookup's result decides below between creating the rule (nonzero) and updating it
        // (0).
        const int found = rule.lookupAgingRule();
        rule.setDays(limitOf(rules.retentionDays.get()));
        rule.setCycles(limitOf(rules.retentionCycles.get()));
        // Jobs are stored only when the request sets the rule flags and those flags include bit
        // 0x80.
        if (rules.flags.isSet() && (m_retentionFlags & kRetainByJobsFlag))
            rule.setJobs(limitOf(static_cast<int>(rules.retentionJobs.get())));
        // Unset start fields default to week start 5 and month start 1.
        rule.setWeekStart(start.weekStart.isSet() ? start.weekStart.get() : kDefaultWeekStart);
        rule.setMinutesSinceDayStarts(start.minutesSinceDayStarts.get());
        rule.setMonthStart(start.monthStart.isSet() ? start.monthStart.get() : kDefaultMonthStart);
        rule.setYearStart(start.yearStart.get());
        if (rules.flags.isSet()) rule.setFlags(m_retentionFlags);
        // Archiver days turn to -1 only when they are negative; unlike the limits above, the
        // unlimited bit does not affect them.
        rule.setArchiverRetDays(rules.archiverRetentionDays.get() < 0 ? kUnlimited
                                                                      : rules.archiverRetentionDays.get());
        if (found != 0) {
            if (rule.createAgingRule() != 0) {
                h.m_event.Debug(kCreateCopyTag, "Cannot create Aging Rule, Archive Group Copy [%lu]", copyId);
                setCatalogueError(h, 0x230000E4, m_policyName);
                return false;
            }
        } else if (rule.updateAgingRule() != 0) {
            h.m_event.Error(kCreateCopyTag, "Cannot Update Aging Rule, Archive Group Copy [%lu]", copyId);
            setCatalogueError(h, 0x230000C5, copyId);
            return false;
        }

        App::RetentionRules* rulesPtr = &rules;
        // Validation happens after the basic rule is written, so a refused order of extended rules
        // fails the creation with 0x23000C0F.
        if (!h.validateExtendedRetentionRules(rulesPtr)) {
            h.m_event.Error(kCreateCopyTag,
                            "Invalid extended retention rules are specified, please check the order of rules "
                            "specified.");
            setCatalogueError(h, 0x23000C0F);
            return false;
        }
        AMAgingRuleExtended extended(copyId, h.m_tran);
        std::list<EXTENDED_Rule_t> extendedRules;
        // The rules are taken in order 1, 2, 3, and only those with state 1 are kept. When none is
        // kept, the empty list is still passed to setRules and created.
        for (const App::ExtendedRetentionRule* given :
             {&rules.extendedRule1.get(), &rules.extendedRule2.get(), &rules.extendedRule3.get()}) {
            if (given->state.get() != 1) continue;
            EXTENDED_Rule_t rule;
            rule.setRule(given->retentionDays.get(), static_cast<int>(given->ruleValue.get()),
                         given->graceDays.get(), given->everyXHours.get());
            extendedRules.push_back(rule);
        }
        if (extended.setRules(extendedRules) != 0) {
            h.m_event.Error(
                kCreateCopyTag,
                "Failed in AMAgingRuleSelective::setRules() for Selective Pruning, Archive Group Copy "
                "[%lu]",
                copyId);
            setCatalogueError(h, 0x230000C5, copyId);
            return false;
        }
        if (extended.createAgingRule() != 0) {
            h.m_event.Error(kCreateCopyTag,
                            "Can not Create Aging Rule for Selective Pruning, Archive Group Copy [%lu]",
                            copyId);
            setCatalogueError(h, 0x230000C5, copyId);
            return false;
        }
    }

    // This step applies only when the global aux copy policy bit is set and the override bit is
    // not, whether or not the copy is a mirror.
    if ((m_extendedFlags & kGlobalAuxCopyPolicyFlag) && !(m_extendedFlags & kOverrideGlobalRetentionFlag)) {
        const int globalCopyId = m_args.globalPolicyDefaultCopyId;
        ArchUpdateGACPDependentRetention retention(h.m_tran);
        retention.setValues(static_cast<int>(copyId), globalCopyId);
        // Only a call that did not run fails the creation. The procedure's own code says the global copy
        // had no retention to give: the new copy then keeps the rule stored just above.
        if (getOneRow(&retention, false, -1, 0) != 0) {
            h.m_event.Error(kCreateCopyTag, "Unable to update copy[%lu] with GACP[%d] defined retention",
                            copyId, globalCopyId);
            setCatalogueError(h, 0x230000C5, copyId);
            return false;
        }
        h.m_event.Debug(kCreateCopyTag, "Using global aux copy [GACP: %d] retention for dependent copy [%lu]",
                        globalCopyId, copyId);
    }
    return true;
}

}  // namespace copies
