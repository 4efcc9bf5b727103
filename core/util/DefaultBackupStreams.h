#pragma once

#include <cstdint>

// The default number of data streams of a new subclient of the agent type on the client: 0 when no
// default applies, -1 for an agent type that has none. context is handed on to the platform's reads.
int32_t getDefaultNumberofBackupStreams(int32_t appType, int32_t clientId, int32_t instanceId, void* context);
