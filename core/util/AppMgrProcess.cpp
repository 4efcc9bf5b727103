/*
 * Copies a fixed process name, NUL included, into the caller's buffer; a null buffer is ignored.
 */
#include "core/util/AppMgrProcess.h"

#include <cstring>

void GetProcessNameAndID(char* name) {
    static constexpr char kProcessName[] = "AppMgrNet";
    if (name != nullptr) std::memcpy(name, kProcessName, sizeof kProcessName);
}
