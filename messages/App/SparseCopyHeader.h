#pragma once

#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// The stored choice of a selective copy: selection type, period count and day number.
#define APP_SPARSECOPYHEADER_FIELDS(F)                          \
    F(1, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy) \
    F(2, xj::Int64, selectionType)                              \
    F(3, xj::Int64, numPeriod)                                  \
    F(4, xj::Int64, dayNumber)

namespace App {
XJ_MESSAGE(SparseCopyHeader, 307, 0, APP_SPARSECOPYHEADER_FIELDS)
}  // namespace App
