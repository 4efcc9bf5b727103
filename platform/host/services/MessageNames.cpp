/*
 * Maps request record ids to printable names by a linear search of a fixed table, with a name
 * built from the id as the fallback.
 */
#include "host/services/MessageNames.h"

namespace {

constexpr struct {
    std::uint32_t id;
    const char* name;
} kRecordNames[] = {
    {4001, "Operation"},   {4020, "Storage Policy"}, {4023, "Storage Policy Copy"},
    {4025, "Spare Group"}, {4026, "Library"},        {8010, "Configuration Request"},
    {8075, "Drive Pool"},
};

}  // namespace

std::string getMessageName(std::uint32_t recordId) {
    for (const auto& entry : kRecordNames)
        if (entry.id == recordId) return entry.name;
    return "Record " + std::to_string(recordId);
}
