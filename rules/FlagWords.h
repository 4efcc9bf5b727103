// The flag words of policies, copies, retention and media refresh, and the request switches that carry
// them. Each word has one table, in the order its switches are applied: the switch's field index in its
// message, the bit(s) it drives, how a request value changes them and how a stored word is written back.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "xml/XJFields.h"
#include "xml/XJMessageBase.h"

namespace rules {

// How a request switch changes its bits. Only a switch present in the message is looked at.
enum class FlagApply : std::uint8_t {
    TriState,  // 1 sets, 0 clears, any other value leaves the bits
    SetOnly,   // 1 sets; 0 and any other value leave the bits
    Inverted,  // 1 clears, 0 sets
    IfHeld,    // 1 sets only while the word holds `needs`; 0 clears
    Custom,    // the converter applies this switch itself, at this place in the order
};

// How a stored word is written into its switch.
enum class FlagWrite : std::uint8_t {
    ZeroOne,   // 1 when all its bits are set, else 0
    OneOrTwo,  // 1 when all its bits are set, else 2
    Inverted,  // 1 when its bits are clear, else 0
    NotWritten,
};

struct FlagField {
    int field;  // index of the switch in its message
    std::uint64_t bits;
    FlagApply apply;
    FlagWrite write;
    std::uint64_t clearWhenSet = 0;  // further bits that switching it on clears
    std::uint64_t setWithIt = 0;     // further bits that switching it on sets
    std::uint64_t needs = 0;         // IfHeld: bits the word must hold
};

// App::StoragePolicyFlags and the policy word (archGroup.flags).
extern const std::span<const FlagField> kPolicyFlagFields;
// App::StoragePolicyCopyFlags and the copy word (archGroupCopy.flags).
extern const std::span<const FlagField> kCopyFlagFields;
// App::StoragePolicyCopyExtendedFlags and archGroupCopy.extendedFlags.
extern const std::span<const FlagField> kCopyExtendedFlagFields;
// App::DedupeFlags and archGroupCopy.dedupeFlags.
extern const std::span<const FlagField> kDedupeFlagFields;
// App::RetentionFlags and archAgingRule.flags.
extern const std::span<const FlagField> kRetentionFlagFields;
// App::MediaRefreshFlags and archCopyMediaRefreshProp.flags.
extern const std::span<const FlagField> kMediaRefreshFlagFields;

// Encryption mode bits of the copy word; a copy holds exactly one of the three modes.
inline constexpr std::uint64_t kCopyEncryptionModes = 0x100000 | 0x200000 | 0x800000;

// A switch given as 1.
inline bool isOne(const xj::Int64& field) { return field.isSet() && field.get() == 1; }

// The value of integer field `index` of msg, when it is present.
bool presentInt(const XJMessageBase& msg, int index, std::int64_t& value);
// Sets integer field `index` of msg.
void setInt(XJMessageBase& msg, int index, std::int64_t value);

// The tri-state rule on its own: 1 sets the bits, 0 clears them, any other value leaves them.
std::uint64_t triState(std::uint64_t bits, std::int64_t value, std::uint64_t word);

// The word after one switch value.
std::uint64_t applySwitch(const FlagField& row, std::int64_t value, std::uint64_t word);

// Applies the present switches of msg to word, in table order; a Custom row calls `custom` instead.
std::uint64_t applyFlagFields(std::span<const FlagField> rows, const XJMessageBase& msg, std::uint64_t word,
                              const std::function<void(const FlagField&, std::uint64_t&)>& custom = {});

// Writes every switch of the table that is written, from word.
void writeFlagFields(std::span<const FlagField> rows, std::uint64_t word, XJMessageBase& msg);

}  // namespace rules
