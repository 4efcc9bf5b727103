// The host's printable names of request record ids, as the configuration handlers log a record they do
// not take.
#pragma once

#include <cstdint>
#include <string>

// The name of a record id; a record without a name of its own gets "Record <id>".
std::string getMessageName(std::uint32_t recordId);
