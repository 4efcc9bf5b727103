#pragma once

#include "messages/VUZez/archGroupToAppInfo.h"
#include "xml/XJMessage.h"

// Deferred-catalog settings of a storage policy: its schedule, whether jobs are picked and the
// subclients whose snapshots it catalogs.
#define VUZEZ_DEFERREDCATALOGPROPS_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)         \
    F(2, xj::Int64, enabled)                 \
    F(3, xj::Int64, type)                    \
    F(4, xj::Int64, flags)                   \
    F(5, xj::Int64, startTime)               \
    F(6, xj::Int64, sourceCopyId)            \
    F(7, xj::Int64, deferredDays)            \
    F(8, xj::Int64, numPeriod)               \
    F(9, xj::Int64, dayNumber)               \
    F(10, xj::Int64, calendarId)             \
    F(12, xj::Int64, jobsPicked)             \
    F(13, xj::List<VUZez::archGroupToAppInfo>, subclientAssociations)

namespace VUZez {
XJ_MESSAGE(DeferredCatalogProps, 869, 0xd415a76, VUZEZ_DEFERREDCATALOGPROPS_FIELDS)
}  // namespace VUZez
