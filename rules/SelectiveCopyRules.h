// A selective copy's stored choice (archSelectiveCopy: selection type, period count, day number) and the
// request's vocabulary for it (App::SelectiveCopyRules: a frequency code and the values it needs). One
// table serves both directions.
#pragma once

#include <cstdint>
#include <span>

namespace rules {

// Where the day number of a choice comes from in the rules.
enum class SelectiveDay : std::uint8_t {
    Zero,        // always 0
    Weekday,     // field 3, 0 Sunday to 6 Saturday
    DayOfMonth,  // field 4
    TimeOfDay,   // field 2, as minutes after midnight
};

// A frequency code (rules field 1) and the choice it stands for.
struct SelectiveFrequency {
    int code;
    int selectionType;
    int numPeriod;
    SelectiveDay day;
};
extern const std::span<const SelectiveFrequency> kSelectiveFrequencies;

// The custom code: the first of these period-count fields that is above 0 decides the selection type,
// and its value is the period count.
inline constexpr int kCustomFrequency = 0x1000000;
struct SelectiveCustomCount {
    int field;
    int selectionType;
    SelectiveDay day;
};
extern const std::span<const SelectiveCustomCount> kSelectiveCustomCounts;

// Selection type of "all full backups" (rules field 13).
inline constexpr int kAllFullsSelection = 8;

// Minutes after midnight of a time on a 12-hour clock (12 before noon is midnight); hours above 12
// give 0. Worked out in 64 bits: whoever keeps the result narrower reads it through the bounded reader.
std::int64_t minutesOfDay(std::int64_t hour, std::int64_t minute, std::int64_t afterNoon);

struct TwelveHourClock {
    int hour;
    int minute;
    int afterNoon;
};
// The 12-hour time of minutes after midnight.
TwelveHourClock clockOfMinutes(int minutes);

}  // namespace rules
