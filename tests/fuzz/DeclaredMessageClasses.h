#pragma once

#include <vector>

#include "xml/XJClassDesc.h"

// The class description of every message class the library declares (generated at configure time).
const std::vector<const xj::ClassDesc*>& declaredMessageClasses();
