#include "host/services/DBOperationNames.h"

#include <map>
#include <mutex>
#include <string>

namespace {

constexpr struct {
    int operation;
    const char* name;
} kNames[] = {
    {1, "Create"},
    {2, "Delete"},
    {3, "Update"},
    {168, "Add Data Path"},
};

}  // namespace

const char* getDBOperationName(int operation) {
    for (const auto& entry : kNames)
        if (entry.operation == operation) return entry.name;
    // The names of other codes are made once and kept, so that the pointer stays valid.
    static std::mutex lock;
    static std::map<int, std::string> others;
    std::lock_guard<std::mutex> guard(lock);
    auto [it, added] = others.try_emplace(operation, "Operation " + std::to_string(operation));
    return it->second.c_str();
}
