#pragma once

#include "messages/VUZez/ContentIndexingApp.h"
#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The entity-extraction associations of a storage policy: the applications whose content is searched, the
// entities looked for and the content-analyzer client that does it.
#define VUZEZ_ENTITYEXTRACTIONASSOC_FIELDS(F)               \
    F(1, xj::Int64, storagePolicyId)                        \
    F(2, xj::List<VUZez::ContentIndexingApp>, applications) \
    F(3, xj::List<VUZez::IdName>, entities)                 \
    F(4, xj::Int64, contentAnalyzerClientId)

namespace VUZez {
XJ_MESSAGE(EntityExtractionAssoc, 663, 0, VUZEZ_ENTITYEXTRACTIONASSOC_FIELDS)
}  // namespace VUZez
