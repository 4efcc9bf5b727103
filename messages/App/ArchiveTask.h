#pragma once

#include "xml/XJMessage.h"

// The task that starts a new deduplication database: period type 3 days, 4 months, 0 size only; sizes in GB;
// times in seconds since 1970.
#define APP_ARCHIVETASK_FIELDS(F) \
    F(1, xj::Int64, type)         \
    F(2, xj::Int64, flags)        \
    F(3, xj::Int64, active)       \
    F(4, xj::Int64, periodType)   \
    F(5, xj::Int64, numPeriod)    \
    F(6, xj::Int64, dayNumber)    \
    F(7, xj::Int64, dataSizeGB)   \
    F(8, xj::Int64, lastEvent)    \
    F(9, xj::Int64, nextEvent)    \
    F(10, xj::Int64, resiliencyThreshold)

namespace App {
XJ_MESSAGE(ArchiveTask, 305, 0, APP_ARCHIVETASK_FIELDS)
}  // namespace App
