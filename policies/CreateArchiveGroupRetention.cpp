// Third phase of storage policy creation: the primary copy's basic and extended retention rules. A
// snapshot-managed policy keeps the data of this copy four times as long as requested; its snapshot copy
// gets the requested values.
#include <list>

#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "managers/TWMMDBLibInfo.h"
#include "policies/CreateArchiveGroup.h"

namespace createpolicy {

namespace {

constexpr long long kForEver = 4294967295LL;
constexpr int kPolicyKindWithFixedRules = 2;
constexpr int kRetentionRetainByJobs = 0x80;
constexpr int kRetentionNotOnCloud = 0x8;

// Days of this copy: as requested, four times that on a snapshot-managed policy, -1 for ever.
long long scaledDays(long long requested, bool snapshotManaged) {
    if (requested < 0) return -1;
    return snapshotManaged ? requested * 4 : requested;
}

std::list<EXTENDED_Rule_t> requestedExtendedRules(const App::RetentionRules& rules) {
    std::list<EXTENDED_Rule_t> list;
    for (const xj::Object<App::ExtendedRetentionRule>* field :
         {&rules.extendedRule1, &rules.extendedRule2, &rules.extendedRule3}) {
        if (!field->isSet() || field->get().state.get() != 1) continue;
        const App::ExtendedRetentionRule& rule = field->get();
        EXTENDED_Rule_t entry;
        entry.setRule(static_cast<unsigned long long>(rule.retentionDays.get()),
                      static_cast<EXTENDED_RULE>(rule.ruleValue.get()),
                      static_cast<unsigned long long>(rule.graceDays.get()),
                      static_cast<unsigned long long>(rule.everyXHours.get()));
        list.push_back(entry);
    }
    return list;
}

}  // namespace

bool createRetentionRules(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    const App::RetentionRules& rules = work.copy.retentionRules.get();
    const bool snapshotManaged = work.policyFlags & kPolicySnapshotManaged;
    const auto copyId = static_cast<unsigned long>(work.primaryCopyId);

    // 1. The basic rule; without retention in the request, 15 days and 2 cycles.
    {
        AMAgingRule rule(static_cast<unsigned long long>(work.primaryCopyId), handler.m_tran);
        rule.setDays(rules.retentionDays.isSet() ? scaledDays(rules.retentionDays.get(), snapshotManaged)
                                                 : 15);
        rule.setCycles(rules.retentionCycles.isSet()
                           ? (rules.retentionCycles.get() < 0 ? -1 : rules.retentionCycles.get())
                           : 2);
        rule.setArchiverRetDays(rules.archiverRetentionDays.isSet()
                                    ? scaledDays(rules.archiverRetentionDays.get(), snapshotManaged)
                                    : -1);
        const App::RetentionRuleStart& start = rules.ruleStart.get();
        rule.setWeekStart(start.weekStart.isSet() ? start.weekStart.get() : 5);
        rule.setMonthStart(start.monthStart.isSet() ? start.monthStart.get() : 1);
        rule.setMinutesSinceDayStarts(start.minutesSinceDayStarts.isSet() ? start.minutesSinceDayStarts.get()
                                                                          : 0);
        rule.setYearStart(start.yearStart.isSet() ? start.yearStart.get() : 0);

        // 2. Data on a disk library that is not in the cloud ages by disk space too.
        if (!rules.flags.get().manageDiskSpace.isSet() && rules.retentionDays.get() != -1 &&
            !(work.dedupeFlags & kDedupeOwnStore) && work.libraryType == kDiskLibrary) {
            bool isCloud = false;
            if (!TWMMDBLibInfo::isCloudLibrary(work.libraryType, work.libraryId, isCloud)) {
                const std::string text =
                    "Failed to check if library [" + std::to_string(work.libraryId) + "] is cloud";
                work.log("%s", text.c_str());
                return work.refuseWithText(0x23000AB1, text);
            }
            if (!isCloud) work.retentionFlags |= kRetentionNotOnCloud;
        }

        // 3. and 4.
        rule.setFlags(snapshotManaged ? (work.retentionFlags & ~kRetentionRetainByJobs)
                                      : work.retentionFlags);
        if (rule.createAgingRule() != 0) {
            handler.m_event.Debug(kWorkerTag, "Can not Create Aging Rule, Archive Group Copy [%lu]", copyId);
            return work.refuse(0x230000C4, copyId);
        }
    }

    // 5. Extended rules: the policy kind 2 keeps two fixed ones; others keep those the request switches on.
    std::list<EXTENDED_Rule_t> extended;
    if (work.request.policyKind.get() == kPolicyKindWithFixedRules && rules.retentionDays.get() != kForEver &&
        rules.retentionCycles.get() != kForEver) {
        EXTENDED_Rule_t halfYear, forEver;
        halfYear.setRule(180, 4, 0, 0);
        forEver.setRule(static_cast<unsigned long long>(kForEver), 8, 0, 0);
        extended = {halfYear, forEver};
    } else {
        App::RetentionRules* requested = &work.copy.retentionRules.edit();
        if (!handler.validateExtendedRetentionRules(requested)) {
            work.log(
                "Invalid extended retention rules are specified, please check the order of rules specified.");
            return work.refuse(0x23000C0F);
        }
        extended = requestedExtendedRules(*requested);
    }

    // 6. and 7.
    AMAgingRuleExtended extendedRule(static_cast<unsigned long long>(work.primaryCopyId), handler.m_tran);
    if (extendedRule.setRules(extended) != 0) {
        work.log("Failed in AMAgingRuleSelective::setRules() for Selective Pruning, Archive Group Copy [%lu]",
                 copyId);
        return work.refuse(0x230000C5, copyId);
    }
    if (extendedRule.createAgingRule() != 0) {
        work.log("Can not Create Aging Rule for Selective Pruning, Archive Group Copy [%lu]", copyId);
        return work.refuse(0x230000C4, copyId);
    }

    // 8. The response names the new policy and its primary copy as requested.
    TwEntities::StoragePolicyCopyEntity& created = work.response.primaryCopy.edit();
    created.storagePolicyId.set(work.policyId);
    created.storagePolicyName.set(work.request.storagePolicyName.get());
    created.copyId.set(work.primaryCopyId);
    created.copyName.set(work.request.primaryCopyName.get());
    return true;
}

}  // namespace createpolicy
