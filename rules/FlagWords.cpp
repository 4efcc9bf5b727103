/*
 * Converts between request switch fields and the stored flag words, driven by the tables below.
 * applyFlagFields walks a table in order and reads each present Int64 switch. It folds the switch
 * into the word with applySwitch, so a later row overrides an earlier one that touches the same
 * bits. A Custom row is handed to the caller's callback at its place in that order.
 * writeFlagFields goes the other way: it turns a stored word back into switch values, row by row.
 */
#include "rules/FlagWords.h"

#include "xml/XJFields.h"

namespace rules {
namespace {

using A = FlagApply;
using W = FlagWrite;

// clang-format off
constexpr FlagField kPolicy[] = {
    {1, 0x1, A::TriState, W::ZeroOne},
    {2, 0x2, A::TriState, W::ZeroOne},
    {3, 0x4, A::TriState, W::ZeroOne},
    {4, 0x8, A::TriState, W::ZeroOne},
    {5, 0x10, A::TriState, W::ZeroOne},
    {6, 0x20, A::Custom, W::ZeroOne},  // forced to the copy's deduplication when a policy or copy is created
    {7, 0x40, A::TriState, W::ZeroOne},
    {8, 0x80, A::TriState, W::ZeroOne},
    {9, 0x100, A::TriState, W::ZeroOne},
    {10, 0x200, A::TriState, W::ZeroOne},
    {11, 0x400, A::TriState, W::ZeroOne},
    {12, 0x800, A::TriState, W::ZeroOne},
    {13, 0x1000, A::TriState, W::ZeroOne},
    {14, 0x2000, A::TriState, W::ZeroOne},
    {15, 0x4000, A::TriState, W::ZeroOne},
    {16, 0x8000, A::TriState, W::ZeroOne},
    {17, 0x10000, A::TriState, W::ZeroOne},
    {18, 0x100000, A::TriState, W::ZeroOne},
    {19, 0x20000, A::TriState, W::ZeroOne},
    {21, 0x2000000, A::SetOnly, W::NotWritten},  // scale-out pool: never exported
    {24, 0x800000, A::SetOnly, W::ZeroOne},
};

// Some rows exclude one another through clearWhenSet. Fields 3 and 4 clear 0x200, and field 10
// clears 0x8|0x10. Field 9 spans two bits, so it writes 1 only when both 0x80 and 0x100 are set;
// with the word holding 0x80 alone it writes 2. For the encryption rows the last one applied wins.
// With 22 and 23 both 1, row 23 clears 0x800000 and leaves 0x200000. Row 24 is applied after 23,
// so a request giving 23 and 24 as 1 ends with 0x400000 set.
constexpr FlagField kCopy[] = {
    {1, 0x2, A::TriState, W::ZeroOne},
    {2, 0x4, A::TriState, W::ZeroOne},
    {3, 0x8, A::TriState, W::ZeroOne, 0x200},
    {4, 0x10, A::TriState, W::ZeroOne, 0x200},
    {5, 0x20, A::TriState, W::ZeroOne},
    {6, 0x40, A::TriState, W::ZeroOne},
    {7, 0x80, A::Custom, W::NotWritten},  // verification: these or the verification settings decide
    {8, 0x100, A::Custom, W::NotWritten},
    {9, 0x80 | 0x100, A::TriState, W::OneOrTwo},
    {10, 0x200, A::TriState, W::ZeroOne, 0x8 | 0x10},
    {11, 0x400, A::TriState, W::ZeroOne},
    {12, 0x800, A::TriState, W::ZeroOne},
    {13, 0x1000, A::TriState, W::ZeroOne},
    {14, 0x2000, A::TriState, W::ZeroOne},
    {15, 0x4000, A::TriState, W::ZeroOne},
    {16, 0x8000, A::TriState, W::ZeroOne},
    {17, 0x10000, A::TriState, W::ZeroOne},
    {18, 0x20000, A::TriState, W::ZeroOne},
    {19, 0x40000, A::TriState, W::ZeroOne},
    {20, 0x80000, A::TriState, W::ZeroOne},
    {21, 0x100000, A::TriState, W::ZeroOne, 0x200000 | 0x400000 | 0x800000},
    {22, 0x800000, A::TriState, W::ZeroOne, 0x100000 | 0x200000 | 0x400000},
    {23, 0x200000, A::TriState, W::ZeroOne, 0x100000 | 0x800000},
    {24, 0x400000, A::IfHeld, W::ZeroOne, 0, 0, 0x200000},
    {25, 0x1000000, A::Custom, W::ZeroOne},  // WORM: after the default mode; set only
    {26, 0x2000000, A::TriState, W::OneOrTwo},
    {27, 0x4000000, A::TriState, W::ZeroOne},
    {28, 0x8000000, A::TriState, W::ZeroOne},
    {29, 0x10000000, A::TriState, W::ZeroOne},
    {30, 0x20000000, A::TriState, W::ZeroOne},
    {31, 0x40000000, A::TriState, W::ZeroOne},
};

// Rows are applied in table order, not field order: field 10 before 9 and 13 before 12. Row 6
// comes before row 7, so a request setting both to 1 gets 0x200, because 0x100 is already held
// when row 7 checks it.
constexpr FlagField kCopyExtended[] = {
    {1, 0x1, A::TriState, W::ZeroOne},
    {2, 0x2, A::TriState, W::ZeroOne},
    {3, 0x4, A::TriState, W::ZeroOne},
    {4, 0x8, A::TriState, W::ZeroOne},
    {5, 0x10, A::TriState, W::ZeroOne},
    {6, 0x100, A::SetOnly, W::ZeroOne},
    {7, 0x200, A::IfHeld, W::ZeroOne, 0, 0, 0x100},
    {10, 0x8000, A::Custom, W::ZeroOne},  // off for selective and inline copies
    {9, 0x800, A::TriState, W::ZeroOne},
    {11, 0x10000, A::TriState, W::ZeroOne},
    {13, 0x20000, A::Custom, W::ZeroOne},  // only for a deduplicating copy that is not the primary
    {12, 0x40000, A::TriState, W::NotWritten},
    {14, 0x80000, A::SetOnly, W::ZeroOne},
    {15, 0x1000, A::SetOnly, W::ZeroOne},
    {16, 0x2000, A::SetOnly, W::ZeroOne},
    {17, 0x200000, A::SetOnly, W::NotWritten},
};

// Rows 14 and 15 also set 0x40000, field 5's bit, and they run after field 5. So a request with
// field 5 as 0 and field 14 as 1 still ends with 0x40000 set.
constexpr FlagField kDedupe[] = {
    {1, 0x2, A::TriState, W::ZeroOne},
    {2, 0x4, A::TriState, W::ZeroOne},
    {19, 0x8, A::TriState, W::ZeroOne},
    {4, 0x20000, A::TriState, W::ZeroOne},
    {5, 0x40000, A::TriState, W::ZeroOne},
    {6, 0x80000, A::TriState, W::ZeroOne},
    {7, 0x100000, A::TriState, W::ZeroOne},
    {8, 0x200000, A::TriState, W::ZeroOne},
    {9, 0x400000, A::TriState, W::ZeroOne},
    {10, 0x800000, A::TriState, W::ZeroOne},
    {11, 0x1000000, A::TriState, W::ZeroOne},
    {12, 0x2000000, A::TriState, W::ZeroOne},
    {13, 0x4000000, A::TriState, W::ZeroOne},
    {14, 0x8000000, A::TriState, W::ZeroOne, 0, 0x40000},  // a global policy's store is a store too
    {15, 0x10000000, A::TriState, W::ZeroOne, 0, 0x40000},
    {16, 0x20000000, A::TriState, W::ZeroOne},
    {17, 0x40000000, A::TriState, W::ZeroOne},
};

// Field 10 comes last so that it overrides the single switches.
constexpr FlagField kRetention[] = {
    {1, 0x1, A::TriState, W::ZeroOne},
    {2, 0x2, A::TriState, W::ZeroOne},
    {3, 0x4, A::Inverted, W::Inverted},  // the bit disables data aging; the switch enables it
    {4, 0x8, A::TriState, W::ZeroOne},
    {5, 0x10, A::TriState, W::ZeroOne},
    {6, 0x20, A::TriState, W::ZeroOne},
    {7, 0x40, A::TriState, W::ZeroOne},
    {8, 0x80, A::TriState, W::ZeroOne},
    {9, 0x100, A::TriState, W::ZeroOne},
    {10, 0x3FF, A::TriState, W::OneOrTwo},
};

// One switch and one bit.
constexpr FlagField kMediaRefresh[] = {
    {1, 0x1, A::TriState, W::ZeroOne},
};
// clang-format on

}  // namespace

// Views of the tables above, which have static storage duration, so the spans stay valid for the
// whole program.
const std::span<const FlagField> kPolicyFlagFields(kPolicy);
const std::span<const FlagField> kCopyFlagFields(kCopy);
const std::span<const FlagField> kCopyExtendedFlagFields(kCopyExtended);
const std::span<const FlagField> kDedupeFlagFields(kDedupe);
const std::span<const FlagField> kRetentionFlagFields(kRetention);
const std::span<const FlagField> kMediaRefreshFlagFields(kMediaRefresh);

// Returns false, and leaves value as it was, when the message's class has no field at that index,
// when the field is not Int64, or when it is not set.
bool presentInt(const XJMessageBase& msg, int index, std::int64_t& value) {
    const xj::FieldDesc* field = msg.classDesc().field(index);
    if (!field || field->kind != xj::FieldKind::Int64) return false;
    const auto* member = static_cast<const xj::Int64*>(field->locateIn(msg));
    if (!member->isSet()) return false;
    value = member->get();
    return true;
}

// Does nothing when the index has no Int64 field, so a table row naming a wrong index is skipped
// silently.
void setInt(XJMessageBase& msg, int index, std::int64_t value) {
    const xj::FieldDesc* field = msg.classDesc().field(index);
    if (field && field->kind == xj::FieldKind::Int64) static_cast<xj::Int64*>(field->locate(msg))->set(value);
}

std::uint64_t triState(std::uint64_t bits, std::int64_t value, std::uint64_t word) {
    if (value == 1) return word | bits;
    if (value == 0) return word & ~bits;
    return word;
}

// For a set, clearWhenSet is removed before bits and setWithIt are added, so a row's own bits
// survive even if listed in its clearWhenSet. Example, copy row 21 with value 1 on word 0x800000:
// 0x800000 & ~0xE00000 is 0, OR 0x100000 gives 0x100000. An IfHeld row with value 1 leaves the
// word unchanged unless every needs bit is present: copy row 24 on 0x100000 stays 0x100000.
std::uint64_t applySwitch(const FlagField& row, std::int64_t value, std::uint64_t word) {
    switch (row.apply) {
        case FlagApply::TriState:
            if (value == 1) return (word & ~row.clearWhenSet) | row.bits | row.setWithIt;
            if (value == 0) return word & ~row.bits;
            return word;
        case FlagApply::SetOnly:
            return value == 1 ? (word & ~row.clearWhenSet) | row.bits | row.setWithIt : word;
        case FlagApply::Inverted:
            if (value == 1) return word & ~row.bits;
            if (value == 0) return word | row.bits;
            return word;
        case FlagApply::IfHeld:
            if (value == 1) return (word & row.needs) == row.needs ? word | row.bits : word;
            if (value == 0) return word & ~row.bits;
            return word;
        case FlagApply::Custom:
            return word;
    }
    // Reached only for an apply value outside the enum, which leaves the word as it is.
    return word;
}

// The callback gets the word by reference and may change it before later rows run. With an empty
// callback, Custom rows are simply skipped.
std::uint64_t applyFlagFields(std::span<const FlagField> rows, const XJMessageBase& msg, std::uint64_t word,
                              const std::function<void(const FlagField&, std::uint64_t&)>& custom) {
    for (const FlagField& row : rows) {
        if (row.apply == FlagApply::Custom) {
            if (custom) custom(row, word);
            continue;
        }
        std::int64_t value;
        // An absent or non-Int64 switch leaves the word untouched.
        if (presentInt(msg, row.field, value)) word = applySwitch(row, value, word);
    }
    return word;
}

// Custom rows are written like any other, by their write kind. Only NotWritten leaves the message
// field as it stands.
void writeFlagFields(std::span<const FlagField> rows, std::uint64_t word, XJMessageBase& msg) {
    for (const FlagField& row : rows) {
        // A multi-bit row counts as set only when every one of its bits is set. Retention field 10
        // over 0x3FF writes 1 only when all ten bits are set, otherwise 2.
        const bool all = (word & row.bits) == row.bits;
        switch (row.write) {
            case FlagWrite::ZeroOne:
                setInt(msg, row.field, all ? 1 : 0);
                break;
            case FlagWrite::OneOrTwo:
                setInt(msg, row.field, all ? 1 : 2);
                break;
            case FlagWrite::Inverted:
                // Writes 1 only when none of the row's bits is set.
                setInt(msg, row.field, (word & row.bits) == 0 ? 1 : 0);
                break;
            case FlagWrite::NotWritten:
                break;
        }
    }
}

}  // namespace rules
