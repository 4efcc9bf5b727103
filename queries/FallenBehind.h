// The storage policies and copies that have fallen behind: secondary copies with more data still to copy
// than their "AuxCopyAlertGB" (25 GB without one), and backup copies of snapshots that wait too long.
// Failed reads are logged and the sets keep what was read.
#pragma once

#include <set>

// The ids of the policies that have fallen behind, for the policy list.
std::set<long long> fallenBehindPolicies(const char* tag);
// The ids of the policy's copies that have fallen behind, for the copy list.
std::set<long long> fallenBehindCopies(const char* tag, unsigned int policyId);
