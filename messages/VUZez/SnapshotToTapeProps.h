#pragma once

#include "messages/VUZez/archGroupToAppInfo.h"
#include "xml/XJMessage.h"

// Snapshot-to-tape (backup copy) settings of a storage policy: its schedule, whether jobs are picked,
// the subclients whose snapshots it takes and its fallen-behind alert.
#define VUZEZ_SNAPSHOTTOTAPEPROPS_FIELDS(F)                           \
    F(1, xj::Int64, storagePolicyId)                                  \
    F(2, xj::Int64, enabled)                                          \
    F(3, xj::Int64, type)                                             \
    F(4, xj::Int64, flags)                                            \
    F(5, xj::Int64, startTime)                                        \
    F(6, xj::Int64, sourceCopyId)                                     \
    F(7, xj::Int64, deferredDays)                                     \
    F(8, xj::Int64, numPeriod)                                        \
    F(9, xj::Int64, dayNumber)                                        \
    F(10, xj::Int64, calendarId)                                      \
    F(12, xj::Int64, jobsPicked)                                      \
    F(13, xj::List<VUZez::archGroupToAppInfo>, subclientAssociations) \
    F(14, xj::Int64, alertEnabled)                                    \
    F(15, xj::Int64, alertHours)                                      \
    F(16, xj::Int64, alertDays)

namespace VUZez {
XJ_MESSAGE(SnapshotToTapeProps, 476, 0xd6dccaf, VUZEZ_SNAPSHOTTOTAPEPROPS_FIELDS)
}  // namespace VUZez
