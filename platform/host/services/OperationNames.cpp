/*
 * Maps the host's operation codes to names by searching a four-entry table.
 */
#include "host/services/OperationNames.h"

#include <algorithm>
#include <array>

namespace {

struct OperationName {
    int code;
    const char* name;
};

constexpr std::array<OperationName, 4> kOperationNames = {{
    {1, "Create"},
    {2, "Delete"},
    {3, "Update"},
    {168, "Add Data Path"},
}};

}  // namespace

const char* getDBOperationName(int operation) {
    const auto row = std::find_if(kOperationNames.begin(), kOperationNames.end(),
                                  [operation](const OperationName& r) { return r.code == operation; });
    // The fallback is a string literal, so the returned pointer stays valid for any code.
    return row != kOperationNames.end() ? row->name : "Unknown";
}
