#pragma once

#include "xml/XJMessage.h"

// A data path named by its id; -1 marks a candidate that is not yet a data path of the copy.
#define TWENTITIES_DATAPATHENTITY_FIELDS(F) F(0, xj::Int64, dataPathId)

namespace TwEntities {
XJ_MESSAGE(DataPathEntity, 21, 0, TWENTITIES_DATAPATHENTITY_FIELDS)
}  // namespace TwEntities
