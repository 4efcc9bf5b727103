#pragma once

#include "xml/XJMessage.h"

// Options of a request header; the option flag is true when non-zero.
#define TWENTITIES_PROCESSINGOPTIONS_FIELDS(F) F(4, xj::Int64, optionFlag)

namespace TwEntities {
XJ_MESSAGE(ProcessingOptions, 70, 0, TWENTITIES_PROCESSINGOPTIONS_FIELDS)
}  // namespace TwEntities
