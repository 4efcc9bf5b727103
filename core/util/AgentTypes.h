#pragma once

#include <cstdint>

// Classifications of the platform's application (agent) type numbers.

// File system agents of UNIX-like systems.
bool IsUnixTypeFS(uint64_t appType);

// Agents whose backup set names differ by case.
bool IsBackupSetCaseSensitive(uint64_t appType);

// Subclient category of an agent type: 1 to 4, or 0 for the types that have none.
int32_t GetSCPbNYType(uint64_t appType);

// Agents whose subclients may keep their log data on a storage policy of its own (database agents); their
// subclients are named with their instance.
bool IsLogCapableAppType(uint64_t appType);
