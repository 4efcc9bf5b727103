// Result codes of the storage-policy manager client and its helper managers. 0 is done; callers map the
// others to their own messages, so a code keeps its meaning across operations.
#pragma once

namespace amresult {

enum : int {
    kOk = 0,
    kDbError = 2,                   // the database refused; the operation's error text says why
    kInvalidArgument = 3,           // an id below 1, an empty name or one longer than its column
    kInvalidIncrementalPolicy = 4,  // no such policy, or the policy itself
    kPolicyNotFound = 5,
    kDuplicateName = 7,   // another policy, or another copy of the policy, has the name (in any case)
    kCopyNotFound = 11,   // no such copy in the policy named
    kNoDefaultCopy = 12,  // the policy has no default copy of its own
    kRunningJobs = 26,
    kCircularSource = 69,  // the new source copy would make copies copy from each other in a circle
    kNoRow = 100,          // a lookup found nothing
    kNothingToDo = 172,
    kInvalidLogPolicy = 228,
};

// Reasons of canDeletePolicyOrCopy beside kRunningJobs.
enum : int {
    kMayDelete = 0,
    kIsPrimaryCopy = 16,  // the copy is its policy's primary (or primary snapshot) copy
    kHasDependents = 17,  // other copies copy from it, use it as a global policy or as an incremental or
                          // log policy
};

// Job states of the job manager's table.
enum : int { kJobRunning = 1, kJobWaiting = 2, kJobKilled = 3 };

}  // namespace amresult
