#pragma once

#include "messages/TwEntities/SubClientEntity.h"
#include "xml/XJMessage.h"

// A subclient of a storage policy and whether a snapshot operation takes it.
#define VUZEZ_ARCHGROUPTOAPPINFO_FIELDS(F)                   \
    F(1, xj::Object<TwEntities::SubClientEntity>, subclient) \
    F(2, xj::Int64, isSelected)

namespace VUZez {
XJ_MESSAGE(archGroupToAppInfo, 949, 0, VUZEZ_ARCHGROUPTOAPPINFO_FIELDS)
}  // namespace VUZez
