#pragma once

#include "xml/XJMessage.h"

// Retention switches (1 on, 0 off, 2 unchanged); dataAging is the inverse of bit 0x4, allSwitches sets or
// clears the ten low bits.
#define APP_RETENTIONFLAGS_FIELDS(F)      \
    F(1, xj::Int64, lastFullOfPeriod)     \
    F(2, xj::Int64, retentionFlag2)       \
    F(3, xj::Int64, dataAging)            \
    F(4, xj::Int64, manageDiskSpace)      \
    F(5, xj::Int64, ignoreJobDependency)  \
    F(6, xj::Int64, jobsFromPreviousTier) \
    F(7, xj::Int64, retentionFlag7)       \
    F(8, xj::Int64, retainByJobs)         \
    F(9, xj::Int64, retentionFlag9)       \
    F(10, xj::Int64, allSwitches)

namespace App {
XJ_MESSAGE(RetentionFlags, 299, 0, APP_RETENTIONFLAGS_FIELDS)
}  // namespace App
