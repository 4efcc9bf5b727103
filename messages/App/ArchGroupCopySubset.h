#pragma once

#include "messages/TwEntities/GenericEntity.h"
#include "xml/XJMessage.h"

// Subclient associations of a copy: the operation and the entities.
#define APP_ARCHGROUPCOPYSUBSET_FIELDS(F) \
    F(1, xj::Int64, operation)            \
    F(2, xj::List<TwEntities::GenericEntity>, entities)

namespace App {
XJ_MESSAGE(ArchGroupCopySubset, 311, 0, APP_ARCHGROUPCOPYSUBSET_FIELDS)
}  // namespace App
