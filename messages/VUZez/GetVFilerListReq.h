#pragma once

#include "messages/VUZez/IdName.h"
#include "messages/VUZez/ResourcePoolInfo.h"
#include "xml/XJMessage.h"

// Asks which vservers or vFilers the chosen pools of a DFM server (its control host id and name) offer.
#define VUZEZ_GETVFILERLISTREQ_FIELDS(F)                   \
    F(2, xj::List<VUZez::ResourcePoolInfo>, resourcePools) \
    F(3, xj::Object<VUZez::IdName>, server)

namespace VUZez {
XJ_MESSAGE(GetVFilerListReq, 383, 0xd3c03ca, VUZEZ_GETVFILERLISTREQ_FIELDS)
}  // namespace VUZez
