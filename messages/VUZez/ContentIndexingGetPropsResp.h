#pragma once

#include "messages/VUZez/ContentIndexingRules.h"
#include "messages/VUZez/EntityExtractionAssoc.h"
#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// The content-indexing settings of a storage policy with its entity-extraction associations.
#define VUZEZ_CONTENTINDEXINGGETPROPSRESP_FIELDS(F)      \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)        \
    F(3, xj::Object<VUZez::ContentIndexingRules>, rules) \
    F(4, xj::Object<VUZez::EntityExtractionAssoc>, entityExtraction)

namespace VUZez {
XJ_MESSAGE(ContentIndexingGetPropsResp, 445, 0, VUZEZ_CONTENTINDEXINGGETPROPSRESP_FIELDS)
}  // namespace VUZez
