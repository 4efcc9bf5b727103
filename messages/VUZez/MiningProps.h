#pragma once

#include "xml/XJMessage.h"

// The mining properties of a storage policy: whether its jobs are picked for mining, from when, and on
// which period and calendar.
#define VUZEZ_MININGPROPS_FIELDS(F)  \
    F(1, xj::Int64, storagePolicyId) \
    F(2, xj::Int64, enabled)         \
    F(3, xj::Int64, type)            \
    F(4, xj::Int64, flags)           \
    F(5, xj::Int64, startTime)       \
    F(6, xj::Int64, deferredDays)    \
    F(7, xj::Int64, numPeriod)       \
    F(8, xj::Int64, dayNumber)       \
    F(9, xj::Int64, calendarId)

namespace VUZez {
XJ_MESSAGE(MiningProps, 489, 0xd000831, VUZEZ_MININGPROPS_FIELDS)
}  // namespace VUZez
