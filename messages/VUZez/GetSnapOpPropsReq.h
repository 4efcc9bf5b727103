#pragma once

#include "xml/XJMessage.h"

// A storage policy whose snapshot operation settings are asked for.
#define VUZEZ_GETSNAPOPPROPSREQ_FIELDS(F) F(2, xj::Int64, storagePolicyId)

namespace VUZez {
XJ_MESSAGE(GetSnapOpPropsReq, 156, 0, VUZEZ_GETSNAPOPPROPSREQ_FIELDS)
}  // namespace VUZez
