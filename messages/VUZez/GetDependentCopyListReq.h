#pragma once

#include "messages/TwEntities/GenericEntity.h"
#include "xml/XJMessage.h"

// Asks which copies depend on a library (entity type 9) or a storage pool (160).
#define VUZEZ_GETDEPENDENTCOPYLISTREQ_FIELDS(F) F(1, xj::Object<TwEntities::GenericEntity>, entity)

namespace VUZez {
XJ_MESSAGE(GetDependentCopyListReq, 1113, 0xdb219c2, VUZEZ_GETDEPENDENTCOPYLISTREQ_FIELDS)
}  // namespace VUZez
