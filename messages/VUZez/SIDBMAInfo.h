#pragma once

#include "messages/VUZez/IdName.h"
#include "messages/VUZez/SubStoreInfo.h"
#include "xml/XJMessage.h"

// A ZorozUdede of a deduplication store with its sub-stores.
#define VUZEZ_SIDBMAINFO_FIELDS(F)                 \
    F(1, xj::Object<VUZez::IdName>, zorozUdede)    \
    F(2, xj::Text, hostText2)                      \
    F(3, xj::List<VUZez::SubStoreInfo>, subStores) \
    F(4, xj::Text, hostText4)

namespace VUZez {
XJ_MESSAGE(SIDBMAInfo, 629, 0, VUZEZ_SIDBMAINFO_FIELDS)
}  // namespace VUZez
