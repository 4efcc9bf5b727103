/*
 * Keeps forced results in a map from operation name to code, guarded by one mutex. Both are
 * function-local statics built on first use, so a lookup made from another static's initializer
 * still finds them constructed.
 */
#include "managers/ForcedResults.h"

#include <map>
#include <mutex>

namespace managers {
namespace {

std::mutex& forcedMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, int>& forced() {
    static std::map<std::string, int> m;
    return m;
}

}  // namespace

void forceResult(const std::string& operation, int code) {
    std::lock_guard<std::mutex> lock(forcedMutex());
    forced()[operation] = code;
}

void clearForcedResults() {
    std::lock_guard<std::mutex> lock(forcedMutex());
    forced().clear();
}

bool forcedResult(const char* operation, int& code) {
    std::lock_guard<std::mutex> lock(forcedMutex());
    auto it = forced().find(operation);
    if (it == forced().end()) return false;
    code = it->second;
    return true;
}

}  // namespace managers
