#include "managers/ArchBaseError.h"

#include <cstdio>

int ArchBaseError::getEventID(int) const { return 0; }

int ArchBaseError::getEventText(int returnCode, char* buffer, size_t bufferSize, int) const {
    if (!buffer || bufferSize == 0) return -1;
    std::snprintf(buffer, bufferSize, "%s error [%d]", m_className, returnCode);
    return 0;
}
