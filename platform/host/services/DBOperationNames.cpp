/*
 * Maps database operation codes to display names: a fixed table first, then, for any other code, a
 * generated name kept in a map for the life of the process.
 */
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
    {43, "Mark Media Full"},
    {44, "Unsupported Copy Operation"},
    {45, "Migrate Media"},
    {67, "Update"},
    {103, "Pin Jobs"},
    {104, "Unpin Jobs"},
    {153, "Seal Deduplication Store"},
    {167, "Mark Media Full"},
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
    // try_emplace keeps the first string made for a code, and map nodes never move when others are
    // added, so repeated calls return one stable pointer.
    auto [it, added] = others.try_emplace(operation, "Operation " + std::to_string(operation));
    return it->second.c_str();
}
