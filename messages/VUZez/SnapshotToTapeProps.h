#pragma once

#include "messages/TwEntities/GenericEntity.h"
#include "messages/VUZez/SnapOpSchedule.h"
#include "xml/XJMessage.h"

// Snapshot-to-tape (backup copy) settings of a storage policy: its schedule, whether jobs are picked,
// the subclients whose snapshots it takes, its fallen-behind alert, and the entities associated with it
// and included by it.
#define VUZEZ_SNAPSHOTTOTAPEPROPS_FIELDS(F)                        \
    VUZEZ_SNAPOPSCHEDULE_FIELDS(F)                                 \
    F(14, xj::Int64, alertEnabled)                                 \
    F(15, xj::Int64, alertHours)                                   \
    F(16, xj::Int64, alertDays)                                    \
    F(17, xj::List<TwEntities::GenericEntity>, associatedEntities) \
    F(18, xj::List<TwEntities::GenericEntity>, includedEntities)

namespace VUZez {
XJ_MESSAGE(SnapshotToTapeProps, 476, 0xd6dccaf, VUZEZ_SNAPSHOTTOTAPEPROPS_FIELDS)
}  // namespace VUZez
