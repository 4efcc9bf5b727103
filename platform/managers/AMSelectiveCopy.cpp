/*
 * Reads a copy's selective-copy rule into a cached row and moves the start of its periods.
 * UpdatePeriodStartTime reads the rule afresh and computes the new start in UTC from the selection
 * type's unit. It writes that start on the copy's transaction and updates the cached row only
 * after the write succeeds.
 */
#include "managers/AMSelectiveCopy.h"

#include <ctime>

#include "managers/ForcedResults.h"

namespace {

// Only these selection types have a period unit; for any other type, shifted returns false.
constexpr int kWeekly = 2;
constexpr int kDaily = 3;
constexpr int kMonthly = 4;

// The time `periods` units of the selection type after `start` (before it when negative), in UTC.
bool shifted(long long start, int type, int periods, long long& result) {
    switch (type) {
        case kDaily:
            // Days are fixed 86400-second steps in UTC, so the result does not follow local
            // daylight-saving changes.
            result = start + periods * 86400LL;
            return true;
        case kWeekly:
            result = start + periods * 7 * 86400LL;
            return true;
        case kMonthly: {
            std::time_t t = static_cast<std::time_t>(start);
            std::tm tm{};
            if (!gmtime_r(&t, &tm)) return false;
            // timegm normalises an out-of-range month. For example, Jan 31 plus one month is Feb
            // 31, which becomes Mar 3 (Mar 2 in a leap year), and tm_mon 11 plus 2 rolls into next
            // year's February.
            tm.tm_mon += periods;
            result = static_cast<long long>(timegm(&tm));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

int AMSelectiveCopy::lookupSelectiveCopy() {
    if (int forced; managers::forcedResult("AMSelectiveCopy::lookupSelectiveCopy", forced)) return forced;
    ArchSelectiveCopy rule(m_tran);
    rule.setIsolationType(4);
    rule.setWhere("copyId = %d", m_copyId);
    // getOneRow yields 0 for a row and 100 for none. m_row is replaced only on 0, so a failed
    // lookup keeps the previously read row.
    int rc = getOneRow(&rule, false, -1, 0);
    if (rc == 0)
        m_row = *rule.getDataPtr();
    else if (rc == 100)
        m_errorText = "Copy [" + std::to_string(m_copyId) + "] has no selective copy rule";
    else
        m_errorText = rule.getErrorStr(rc);
    return rc;
}

int AMSelectiveCopy::UpdatePeriodStartTime(int periods) {
    if (int forced; managers::forcedResult("AMSelectiveCopy::UpdatePeriodStartTime", forced)) return forced;
    int rc = lookupSelectiveCopy();
    // The lookup's codes map to this method's own: 100 becomes -1 and any other failure becomes
    // -3. A forced result is returned unmapped.
    if (rc == 100) return -1;
    if (rc) return -3;
    long long start = 0;
    // For example, a weekly rule with periods -2 moves startPeriod back by 1,209,600 seconds.
    if (!shifted(m_row.startPeriod, m_row.type, periods, start)) {
        m_errorText = "Selection type [" + std::to_string(m_row.type) + "] has no period unit";
        return -2;
    }
    ArchSelectiveCopy update(m_tran);
    update.setWhere("copyId = %d", m_copyId);
    if ((rc = update.rowUpdate("startPeriod = %lld", start))) {
        m_errorText = update.getErrorStr(rc);
        return -3;
    }
    m_row.startPeriod = start;
    return 0;
}
