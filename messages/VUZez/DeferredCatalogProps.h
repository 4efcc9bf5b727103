#pragma once

#include "messages/TwEntities/GenericEntity.h"
#include "messages/VUZez/SnapOpSchedule.h"
#include "xml/XJMessage.h"

// Deferred-catalog settings of a storage policy: its schedule, whether jobs are picked and the
// subclients whose snapshots it catalogs, and the entities associated with it and included by it.
#define VUZEZ_DEFERREDCATALOGPROPS_FIELDS(F)                       \
    VUZEZ_SNAPOPSCHEDULE_FIELDS(F)                                 \
    F(14, xj::List<TwEntities::GenericEntity>, associatedEntities) \
    F(15, xj::List<TwEntities::GenericEntity>, includedEntities)

namespace VUZez {
XJ_MESSAGE(DeferredCatalogProps, 869, 0xd415a76, VUZEZ_DEFERREDCATALOGPROPS_FIELDS)
}  // namespace VUZez
