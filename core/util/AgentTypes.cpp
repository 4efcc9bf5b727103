/*
 * Answers fixed membership questions about application type numbers, each by a lookup in a literal
 * list. A number in no list gives false, or 0 for the category.
 */
#include "core/util/AgentTypes.h"

#include "core/util/IsOneOf.h"

bool IsUnixTypeFS(uint64_t appType) {
    return isOneOf<uint64_t>(appType, {13, 17, 18, 19, 20, 21, 29, 36, 38, 40, 48, 63, 64, 66, 74, 75, 88});
}

bool IsBackupSetCaseSensitive(uint64_t appType) { return isOneOf<uint64_t>(appType, {4, 16, 70}); }

int32_t GetSCPbNYType(uint64_t appType) {
    // The lists are tested in order and the first match wins. For example, 17 is in the Unix list
    // and in the third list here, and gives 3.
    if (isOneOf<uint64_t>(appType, {1, 93})) return 1;
    if (isOneOf<uint64_t>(appType, {11, 33, 34, 42, 43, 91})) return 2;
    if (isOneOf<uint64_t>(appType, {17, 18, 19, 20, 21, 29, 36, 38, 63, 74})) return 3;
    if (isOneOf<uint64_t>(appType, {12, 86})) return 4;
    return 0;
}

bool IsLogCapableAppType(uint64_t appType) {
    return isOneOf<uint64_t>(appType, {3, 22, 37, 61, 62, 80, 81, 104, 125, 135});
}
