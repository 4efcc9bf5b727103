// The forced results of the storage-policy manager client's operations, named "ArchiveManagerKH::op".
#pragma once

#include <string>

#include "managers/ForcedResults.h"

namespace managers {

inline bool forcedManagerResult(const char* operation, int& code) {
    return forcedResult((std::string("ArchiveManagerKH::") + operation).c_str(), code);
}

}  // namespace managers
