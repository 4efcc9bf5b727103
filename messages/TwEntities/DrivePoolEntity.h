#pragma once

#include "xml/XJMessage.h"

// A drive pool (0: none) with its name and the alias name of its library.
#define TWENTITIES_DRIVEPOOLENTITY_FIELDS(F) \
    F(0, xj::Int64, drivePoolId)             \
    F(1, xj::Text, drivePoolName)            \
    F(4, xj::Text, libraryName)

namespace TwEntities {
XJ_MESSAGE(DrivePoolEntity, 29, 0, TWENTITIES_DRIVEPOOLENTITY_FIELDS)
}  // namespace TwEntities
