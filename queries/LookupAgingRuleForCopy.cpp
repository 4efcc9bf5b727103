/*
 * Adds a copy's aging rule to a reply. The basic rule contributes its days, cycles, jobs, flags,
 * schedule starts and two entity action values. Up to three extended rules follow as fixed
 * 276-byte records. EvArchMgr::lookupAgingRuleForCopy reads everything from the database.
 * addAgingRuleItems can instead take PolicyCopyLookups, whose preloaded aging rules, action values
 * and extended rules each replace their own lookup independently. A failed basic lookup only logs
 * and adds none of its items, and the extended rules are still read afterwards.
 */
#include <list>
#include <string>

#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "managers/MMEntityActionDB.h"
#include "queries/CopyItems.h"
#include "queries/QueryReplies.h"

namespace {

using queryreply::addInt;

// Five 32-bit values at offsets 0 to 16, then the 256-byte name at offset 20: 20 + 256 = 276.
constexpr size_t kExtendedRuleRecordSize = 276;
constexpr size_t kRuleNameWidth = 256;

// One extended rule as the console reads it; no rule is the all-zero record.
queryreply::FixedRecord extendedRuleRecord(const EXTENDED_Rule_t* rule) {
    queryreply::FixedRecord record(kExtendedRuleRecordSize);
    if (!rule) return record;
    std::string name;
    AMAgingRuleExtended::getRuleNameForGUI(rule->getRule(), name);
    // Offset 0 holds 1 only for a non-zero rule number, so a stored rule 0 sends flag 0 while
    // offset 4 still carries the 0.
    record.put32(0, rule->getRule() != 0 ? 1 : 0)
        .put32(4, static_cast<long long>(rule->getRule()))
        .put32(8, static_cast<long long>(rule->getDays()))
        .put32(12, static_cast<long long>(rule->getGraceDays()))
        .put32(16, static_cast<long long>(rule->getEveryXHours()))
        .putText(20, kRuleNameWidth, name);
    return record;
}

// Replaces an out-of-range value instead of clamping it, with both bounds inclusive: within(40, 1,
// 31, 1) gives 1, not 31.
long long within(long long value, long long low, long long high, long long fallback) {
    return value < low || value > high ? fallback : value;
}

}  // namespace

// The first argument is ignored. With no PolicyCopyLookups every value is read from the database,
// and the transaction reaches only the extended-rule lookup.
void EvArchMgr::lookupAgingRuleForCopy(unsigned long, unsigned long copyId, DBtran* tran) {
    addAgingRuleItems(*this, copyId, tran, nullptr);
}

void addAgingRuleItems(EvReturnData& reply, unsigned long copyId, DBtran* tran,
                       const PolicyCopyLookups* policyCopies) {
    const char* tag = "EvArchMgr::lookupAgingRuleForCopy";
    // Preloaded basic rules are used only when both the lookups and their agingRules member are
    // present; action values and extended rules are checked on their own below.
    const bool readAtOnce = policyCopies && policyCopies->agingRules;
    {
        // The inner scope ends this rule object's lifetime before the extended rules are read.
        AMAgingRule rule(copyId, nullptr);
        if ((readAtOnce ? rule.lookupAgingRule(*policyCopies->agingRules) : rule.lookupAgingRule()) != 0) {
            char text[1024];
            EvGetLocText(0x41000042, text, sizeof text, 0);
            EvDebug().Error(tag, "%s", text);
        } else {
            addInt(reply, 8035, rule.getDays());
            addInt(reply, 8037, rule.getCycles());
            addInt(reply, 9559, rule.getJobs());
            addInt(reply, 8451, rule.getFlags());
            // Both stay 0 unless the lookup sets them, so the record then carries zeros.
            long long first = 0, second = 0;
            if (policyCopies && policyCopies->actionValues)
                MMEntityActionDB::getEntityActionValues(*policyCopies->actionValues,
                                                        static_cast<long long>(copyId), first, second);
            else
                MMEntityActionDB::getEntityActionValues(static_cast<long long>(copyId), 2, 4, first, second);
            // The order is swapped: the lookup fills (first, second), but the record holds second
            // at offset 0 and first at offset 4.
            queryreply::FixedRecord(8).put32(0, second).put32(4, first).addTo(reply, 9787);
            // A negative week start is sent as 0; any other value passes unchanged.
            addInt(reply, 8489, rule.getWeekStart() < 0 ? 0 : rule.getWeekStart());
            // Month start 0 or 32 becomes 1, a year start outside 0 to 11 becomes 0, and minutes
            // outside 0 to 1440 become 0, with 1440 itself allowed.
            addInt(reply, 9094, within(rule.getMonthStart(), 1, 31, 1));
            addInt(reply, 9095, within(rule.getYearStart(), 0, 11, 0));
            addInt(reply, 9592, within(rule.getMinutesSinceDayStarts(), 0, 1440, 0));
            addInt(reply, 9233, rule.getArchiverRetDays());
        }
    }

    AMAgingRuleExtended extended(copyId, tran);
    const int rc = policyCopies && policyCopies->extendedRules
                       ? extended.lookupAgingRule(*policyCopies->extendedRules)
                       : extended.lookupAgingRule();
    // Only AM_RULE_OK adds items 8433 to 8435. AM_RULE_NOT_FOUND adds none without logging; any
    // other code logs.
    if (rc == AM_RULE_OK) {
        std::list<EXTENDED_Rule_t> rules;
        extended.getRules(rules);
        auto rule = rules.begin();
        // Exactly three items are sent whatever the list's length. With one rule, 8433 gets it and
        // 8434 and 8435 get all-zero records; rules beyond the third are dropped.
        for (unsigned int itemTag : {8433u, 8434u, 8435u}) {
            extendedRuleRecord(rule != rules.end() ? &*rule : nullptr).addTo(reply, itemTag);
            if (rule != rules.end()) ++rule;
        }
    } else if (rc != AM_RULE_NOT_FOUND) {
        EvDebug().Error(tag, "Lookup aging rule Extended failed");
    }
}
