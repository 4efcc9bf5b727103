#pragma once

#include "messages/VUZez/SnapOpSchedule.h"
#include "xml/XJMessage.h"

// Snapshot-to-tape (backup copy) settings of a storage policy: its schedule, whether jobs are picked,
// the subclients whose snapshots it takes and its fallen-behind alert.
#define VUZEZ_SNAPSHOTTOTAPEPROPS_FIELDS(F) \
    VUZEZ_SNAPOPSCHEDULE_FIELDS(F)          \
    F(14, xj::Int64, alertEnabled)          \
    F(15, xj::Int64, alertHours)            \
    F(16, xj::Int64, alertDays)

namespace VUZez {
XJ_MESSAGE(SnapshotToTapeProps, 476, 0xd6dccaf, VUZEZ_SNAPSHOTTOTAPEPROPS_FIELDS)
}  // namespace VUZez
