#include "managers/ArchBaseError.h"

#include <cstdio>

#include "managers/ManagerResults.h"

namespace {

// The catalogue messages that explain the managers' own codes.
struct CodeEvent {
    int code;
    int eventId;
};
constexpr CodeEvent codeEvents[] = {
    {amresult::kDbError, 0x50000012},  // a database error occurred
    {236, 0x50000006},                 // the manager could not complete the operation
};

}  // namespace

int ArchBaseError::getEventID(int returnCode) const {
    for (const CodeEvent& entry : codeEvents)
        if (entry.code == returnCode) return entry.eventId;
    return 0;
}

int ArchBaseError::getEventText(int returnCode, char* buffer, size_t bufferSize, int) const {
    if (!buffer || bufferSize == 0) return -1;
    std::snprintf(buffer, bufferSize, "%s error [%d]", m_className, returnCode);
    return 0;
}
