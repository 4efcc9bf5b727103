#pragma once

#include "messages/VUZez/archGroupToAppInfo.h"

// The fields that both snapshot operation settings (snapshot to tape, deferred catalog) carry: the
// policy, the schedule, whether jobs are picked for the operation and the subclients it may take.
#define VUZEZ_SNAPOPSCHEDULE_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)   \
    F(2, xj::Int64, enabled)           \
    F(3, xj::Int64, type)              \
    F(4, xj::Int64, flags)             \
    F(5, xj::Int64, startTime)         \
    F(6, xj::Int64, sourceCopyId)      \
    F(7, xj::Int64, deferredDays)      \
    F(8, xj::Int64, numPeriod)         \
    F(9, xj::Int64, dayNumber)         \
    F(10, xj::Int64, calendarId)       \
    F(11, xj::Int64, numOfReaders)     \
    F(12, xj::Int64, jobsPicked)       \
    F(13, xj::List<VUZez::archGroupToAppInfo>, subclientAssociations)
