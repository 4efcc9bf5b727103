// The bits of the flag words, and the kinds, that the copy creation tests and sets.
#pragma once

namespace copies {

// Copy flag word (archGroupCopy.flags).
inline constexpr long long kMultiplexingFlag = 0x2;
inline constexpr long long kDriveSwitchingFlag = 0x4;
inline constexpr long long kAlternateDataPathsFlag = 0x200;
inline constexpr long long kPickFromRunningJobsFlag = 0x400;
inline constexpr long long kAddDataPathsAutomaticallyFlag = 0x4000;
inline constexpr long long kFlag20000 = 0x20000;
inline constexpr long long kSiloCopyFlag = 0x80000;
inline constexpr long long kMediaRefreshFlag = 0x2000000;

// Extended flag word.
inline constexpr long long kGacpMultiplexFlag = 0x1;
inline constexpr long long kGlobalAuxCopyPolicyFlag = 0x2;  // follows the global aux-copy policy's copy
inline constexpr long long kSiloExtendedFlag = 0x8;
inline constexpr long long kNoSnapshotRuleFlag = 0x100;
inline constexpr long long kOverrideGlobalRetentionFlag = 0x800;
inline constexpr long long kGlobalStoragePolicyFlag = 0x2000;  // uses a global storage policy
inline constexpr long long kRunningJobsSourceFlag = 0x8000;
inline constexpr long long kSpaceOptimizedFlag = 0x20000;

// Deduplication flag word.
inline constexpr long long kResiliencyFlag = 0x8;
inline constexpr long long kDedupeFlag = 0x40000;
inline constexpr long long kGlobalDedupePolicyFlag = 0x8000000;  // uses a global deduplication policy

// Policy flag word.
inline constexpr long long kGlobalPolicyFlags = 0x100 | 0x4000 | 0x800000;  // the policy is a global one
inline constexpr long long kIbmVtlPolicyFlag = 0x4000000;

inline constexpr int kDiskLibrary = 3;
inline constexpr int kSelectiveCopy = 2;

}  // namespace copies
