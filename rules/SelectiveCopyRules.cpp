/*
 * Converts a selective copy's choice between its stored row (selection type, period count, day
 * number) and the request's rules, in both directions from the same two tables.
 * getSelectiveCopyRules fills the sparse header from the stored row and then lets the rules
 * override it. setSelectiveCopyRules fills the rules from the stored row. A time-of-day day number
 * is kept as minutes after midnight and moves to and from the 12-hour clock through minutesOfDay
 * and clockOfMinutes.
 */
#include "rules/SelectiveCopyRules.h"

#include <string>

#include "Db/Tbl/archSelectiveCopy.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/SelectiveCopyRules.h"
#include "messages/App/SparseCopyHeader.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

namespace rules {
namespace {

// Entries are {code, selectionType, numPeriod, day}. The getter looks up by code and the setter by
// selection type and period count, taking the first match each way. Code 16 gives type 4 with 3
// periods, and a stored type 4 with 3 periods gives back code 16.
constexpr SelectiveFrequency kFrequencies[] = {
    {2, 1, 1, SelectiveDay::Zero},
    {4, 2, 1, SelectiveDay::Weekday},
    {8, 4, 1, SelectiveDay::DayOfMonth},
    {16, 4, 3, SelectiveDay::DayOfMonth},
    {32, 4, 6, SelectiveDay::DayOfMonth},
    {64, 4, 12, SelectiveDay::DayOfMonth},
    {0x40000, 10, 1, SelectiveDay::TimeOfDay},
    {0x80000, 3, 1, SelectiveDay::TimeOfDay},
};

// Entries are {rules field, selectionType, day}. A stored type 4 with 2 periods matches no
// frequency row above, so the setter lands here: field 10 gets 2 and the code becomes the custom
// one.
constexpr SelectiveCustomCount kCustomCounts[] = {
    {6, 1, SelectiveDay::Zero},    {7, 10, SelectiveDay::TimeOfDay},  {8, 3, SelectiveDay::TimeOfDay},
    {9, 2, SelectiveDay::Weekday}, {10, 4, SelectiveDay::DayOfMonth},
};

}  // namespace

const std::span<const SelectiveFrequency> kSelectiveFrequencies(kFrequencies);
const std::span<const SelectiveCustomCount> kSelectiveCustomCounts(kCustomCounts);

// Example: 3:15 with afterNoon 1 gives 60*3 + 15 + 720 = 915, while 12:30 gives 30 with afterNoon
// 0 and 750 with afterNoon 1. Only afterNoon exactly 1 adds 720.
std::int64_t minutesOfDay(std::int64_t hour, std::int64_t minute, std::int64_t afterNoon) {
    const std::int64_t noon = afterNoon == 1 ? 720 : 0;
    if (hour < 12) return 60 * hour + minute + noon;
    if (hour == 12) return minute + noon;
    return 0;
}

// Inverse for 0 to 1439: 915 is 15 hours, so {3, 15, 1}, and 750 gives {12, 30, 1}. 30 gives {0,
// 30, 0}, so midnight shows as hour 0, which minutesOfDay maps back to 30.
TwelveHourClock clockOfMinutes(int minutes) {
    const int hours = minutes / 60;
    return {hours > 12 ? hours - 12 : hours, minutes % 60, hours > 11 ? 1 : 0};
}

}  // namespace rules

namespace {

// The day number that a rule's source gives, or the stored one where the request leaves it out.
std::int64_t requestedDay(const App::SelectiveCopyRules& rules, rules::SelectiveDay day, int storedDay) {
    switch (day) {
        case rules::SelectiveDay::Zero:
            return 0;
        case rules::SelectiveDay::Weekday:
            return rules.weekday.isSet() ? rules.weekday.get() : storedDay;
        case rules::SelectiveDay::DayOfMonth:
            return rules.dayOfMonth.isSet() ? rules.dayOfMonth.get() : storedDay;
        case rules::SelectiveDay::TimeOfDay:
            if (!rules.timeOfDay.isSet()) return storedDay;
            {
                const App::TwelveHourTime& time = rules.timeOfDay.get();
                return rules::minutesOfDay(time.clockTime.get().hours.get(),
                                           time.clockTime.get().minutes.get(), time.afterNoon.get());
            }
    }
    // Reached only for a value outside the four enumerators.
    return storedDay;
}

void writeDay(App::SelectiveCopyRules& rules, rules::SelectiveDay day, int dayNumber) {
    switch (day) {
        case rules::SelectiveDay::Zero:
            break;
        case rules::SelectiveDay::Weekday:
            rules.weekday.set(dayNumber);
            break;
        case rules::SelectiveDay::DayOfMonth:
            rules.dayOfMonth.set(dayNumber);
            break;
        case rules::SelectiveDay::TimeOfDay: {
            const rules::TwelveHourClock clock = rules::clockOfMinutes(dayNumber);
            App::TwelveHourTime& time = rules.timeOfDay.edit();
            time.clockTime.edit().hours.set(clock.hour);
            time.clockTime.edit().minutes.set(clock.minute);
            time.afterNoon.set(clock.afterNoon);
            break;
        }
    }
}

}  // namespace

bool EvArchMgrXML::getSelectiveCopyRules(TwEntities::StoragePolicyCopyEntity*& copy,
                                         App::SelectiveCopyRules*& rules, App::SparseCopyHeader*& header,
                                         bool hasRules) {
    if (!header) return false;
    int type = 0, numPeriod = 0, day = 0;
    // Without a saved copy id, the header keeps zeros and gets no copy reference.
    if (copy && copy->copyId.get() > 0) {
        TwEntities::StoragePolicyCopyEntity& reference = header->copy.edit();
        reference.copyId.set(copy->copyId.get());
        reference.storagePolicyId.set(copy->storagePolicyId.get());
        ArchSelectiveCopy stored(m_tran);
        stored.setWhere("copyId = %d ", static_cast<int>(copy->copyId.get()));
        int rc = getOneRow(&stored, false, -1, 0);
        if (rc == 0) {
            type = stored.getDataPtr()->type;
            numPeriod = stored.getDataPtr()->numPeriod;
            day = stored.getDataPtr()->dayNumber;
        } else if (rc != 100) {
            // Zeros in its place would reach the copy as a choice of its own.
            rules::reportUnreadableRow(*this, "getSelectiveCopyRules", "ArchSelectiveCopy", rc,
                                       stored.getErrorStr(rc));
            return false;
        }
    }
    header->dayNumber.set(day);
    header->numPeriod.set(numPeriod);
    header->selectionType.set(type);
    if (!hasRules || !rules) return true;

    // All fulls changes the selection type only; the period count and day stay as stored.
    if (rules->allFulls.get() == 1) {
        header->selectionType.set(rules::kAllFullsSelection);
        return true;
    }
    const std::int64_t code = rules->frequency.get();
    for (const rules::SelectiveFrequency& frequency : rules::kSelectiveFrequencies) {
        if (frequency.code != code) continue;
        header->selectionType.set(frequency.selectionType);
        header->numPeriod.set(frequency.numPeriod);
        header->dayNumber.set(requestedDay(*rules, frequency.day, day));
        return true;
    }
    // An unknown, non-custom code returns false, with the header already holding the stored
    // choice.
    if (code != rules::kCustomFrequency) return false;
    for (const rules::SelectiveCustomCount& custom : rules::kSelectiveCustomCounts) {
        std::int64_t count = 0;
        // The first custom field above 0 decides. If none is above 0, the stored choice stands and
        // the call still returns true.
        if (!rules::presentInt(*rules, custom.field, count) || count <= 0) continue;
        header->selectionType.set(custom.selectionType);
        header->numPeriod.set(count);
        header->dayNumber.set(requestedDay(*rules, custom.day, day));
        break;
    }
    return true;
}

void EvArchMgrXML::setSelectiveCopyRules(App::SelectiveCopyRules*& rules, int copyId) {
    ArchSelectiveCopy stored(nullptr);
    stored.setIsolationType(4);
    stored.setWhere("copyId = %d ", copyId);
    int fetched = 0;
    int rc = getNextRow(&stored, &fetched, -1, 0);
    // No stored row leaves the rules untouched and reports nothing.
    if (rc == 100) return;
    if (rc != 0) {
        rules::reportUnreadableRow(*this, "setSelectiveCopyRules", "ArchSelectiveCopy", rc,
                                   stored.getErrorStr(rc));
        return;
    }
    // The read and its error come before this check, so a null rules still gets an unreadable row
    // reported.
    if (!rules) return;
    const ArchSelectiveCopy_t& row = *stored.getDataPtr();
    if (row.type == rules::kAllFullsSelection) {
        rules->allFulls.set(1);
        return;
    }
    for (const rules::SelectiveFrequency& frequency : rules::kSelectiveFrequencies) {
        if (frequency.selectionType != row.type || frequency.numPeriod != row.numPeriod) continue;
        rules->frequency.set(frequency.code);
        writeDay(*rules, frequency.day, row.dayNumber);
        return;
    }
    // Custom rows match on selection type alone, with the stored period count going into that
    // row's field. A type found in neither table leaves the rules as they are.
    for (const rules::SelectiveCustomCount& custom : rules::kSelectiveCustomCounts) {
        if (custom.selectionType != row.type) continue;
        rules::setInt(*rules, custom.field, row.numPeriod);
        rules->frequency.set(rules::kCustomFrequency);
        writeDay(*rules, custom.day, row.dayNumber);
        return;
    }
}
