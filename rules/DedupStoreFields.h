// What the creation and the update of a copy's deduplication stores share: the bits of the store's flag
// words and the 32-bit copy of a request's integer.
#pragma once

#include <cstdint>

#include "rules/FlagWords.h"
#include "xml/XJFields.h"

namespace rules {

// Store flag word (VUZez::IdxSIDBStore field 18) and the App::SIDBStoreFlags switch of each bit.
inline constexpr std::uint64_t kStoreFlag2 = 0x2;                 // field 1
inline constexpr std::uint64_t kTransactionalStore = 0x2000;      // field 3, fixed once the store holds data
inline constexpr std::uint64_t kDatabaseAgentOptimized = 0x4000;  // field 4, likewise
// Extended store flags (field 55).
inline constexpr long long kGarbageCollection = 4;  // field 5
inline constexpr long long kPruningLogJournal = 8;  // field 6

// Copies an integer as the 32-bit value the media manager takes; an absent field gives 0.
inline void copyInt32(const xj::Int64& from, xj::Int64& to) { to.set(static_cast<std::int32_t>(from.get())); }

// The tri-state rule for a switch that is present; an absent one leaves the word.
inline std::uint64_t triStateIfSet(const xj::Int64& field, std::uint64_t bits, std::uint64_t word) {
    return field.isSet() ? triState(bits, field.get(), word) : word;
}

}  // namespace rules
