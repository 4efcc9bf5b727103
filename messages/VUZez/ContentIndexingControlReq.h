#pragma once

#include "messages/VUZez/ContentIndexingRules.h"
#include "xml/XJMessage.h"

// Creates (16), updates (3) or deletes (2) the content-indexing settings of a storage policy.
#define VUZEZ_CONTENTINDEXINGCONTROLREQ_FIELDS(F) \
    F(2, xj::Int64, operation)                    \
    F(3, xj::Object<VUZez::ContentIndexingRules>, rules)

namespace VUZez {
XJ_MESSAGE(ContentIndexingControlReq, 393, 0xd000407, VUZEZ_CONTENTINDEXINGCONTROLREQ_FIELDS)
}  // namespace VUZez
