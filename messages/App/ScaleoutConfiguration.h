#pragma once

#include "xml/XJMessage.h"

// A scale-out configuration: its type (1 Standard, 2 Medium, 3 High) and factors.
#define APP_SCALEOUTCONFIGURATION_FIELDS(F) \
    F(1, xj::Int64, configurationType)      \
    F(2, xj::Int64, redundancyFactor)       \
    F(3, xj::Int64, disperseFactor)         \
    F(4, xj::Int64, nodesPerBlock)

namespace App {
XJ_MESSAGE(ScaleoutConfiguration, 1871, 0, APP_SCALEOUTCONFIGURATION_FIELDS)
}  // namespace App
