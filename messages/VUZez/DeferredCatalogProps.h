#pragma once

#include "messages/VUZez/SnapOpSchedule.h"
#include "xml/XJMessage.h"

// Deferred-catalog settings of a storage policy: its schedule, whether jobs are picked and the
// subclients whose snapshots it catalogs.
#define VUZEZ_DEFERREDCATALOGPROPS_FIELDS(F) VUZEZ_SNAPOPSCHEDULE_FIELDS(F)

namespace VUZez {
XJ_MESSAGE(DeferredCatalogProps, 869, 0xd415a76, VUZEZ_DEFERREDCATALOGPROPS_FIELDS)
}  // namespace VUZez
