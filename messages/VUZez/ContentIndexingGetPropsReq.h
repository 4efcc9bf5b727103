#pragma once

#include "xml/XJMessage.h"

// A storage policy whose content-indexing settings are asked for.
#define VUZEZ_CONTENTINDEXINGGETPROPSREQ_FIELDS(F) F(2, xj::Int64, storagePolicyId)

namespace VUZez {
XJ_MESSAGE(ContentIndexingGetPropsReq, 524, 0, VUZEZ_CONTENTINDEXINGGETPROPSREQ_FIELDS)
}  // namespace VUZez
