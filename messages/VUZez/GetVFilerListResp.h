#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/VFilerInfo.h"
#include "xml/XJMessage.h"

// The vservers or vFilers found, each with the pool it was found through.
#define VUZEZ_GETVFILERLISTRESP_FIELDS(F)         \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo) \
    F(3, xj::List<VUZez::VFilerInfo>, vFilers)

namespace VUZez {
XJ_MESSAGE(GetVFilerListResp, 138, 0xd447624, VUZEZ_GETVFILERLISTRESP_FIELDS)
}  // namespace VUZez
