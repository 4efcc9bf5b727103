// Questions about libraries that need no library object.
#pragma once

#include <cstddef>

#include "managers/TWMMbase.h"

class TWMMDBLibInfo {
  public:
    // Whether the library is a cloud library: true when answered (isCloud then holds the answer), false
    // when the library cannot be read (its reason goes to the buffer when one is given).
    static bool isCloudLibrary(int libraryType, int libraryId, bool& isCloud, char* errorBuffer = nullptr,
                               std::size_t errorBufferSize = 0);
};
