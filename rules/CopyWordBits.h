// Named bits of a copy's flag words (archGroupCopy.flags, extendedFlags, dedupeFlags) and of the policy word
// that the copy rules and the copy configuration test.
#pragma once

namespace rules::bits {

// Copy word.
inline constexpr long long kInlineCopy = 0x400;
inline constexpr long long kSiloCopy = 0x80000;
inline constexpr long long kMediaRefresh = 0x2000000;
inline constexpr long long kEncryptOnPrimary = 0x800000;
// The two encryption modes that need a cipher and a key length.
inline constexpr long long kCipherEncryptionModes = 0x400000 | kEncryptOnPrimary;

// Extended word.
inline constexpr long long kGlobalAuxCopyPolicyCopy = 0x1;
inline constexpr long long kUsesGlobalAuxCopyPolicy = 0x2;
inline constexpr long long kGlobalStoragePolicyCopy = 0x1000;
inline constexpr long long kUsesGlobalStoragePolicy = 0x2000;
inline constexpr long long kPickFromRunningJobs = 0x8000;
inline constexpr long long kGlobalCopyEncryption = 0x40000;

// Deduplication word.
inline constexpr long long kDedupeOn = 0x40000;
inline constexpr long long kDedupeTurnedOff = 0x100000;
inline constexpr long long kUsesGlobalDedupePolicy = 0x8000000;
inline constexpr long long kGlobalDedupePolicyCopy = 0x10000000;

// Policy word.
inline constexpr long long kIbmVtlPolicy = 0x4000000;

}  // namespace rules::bits
