// Routing of the calls to a DFM server: through the array controller of its control host when that
// controller is another client than the management server itself.
#pragma once

#include <string>

// The management server's own client id: the platform setting "nKeelhallClientId" of section "Base",
// 2 when it is not set.
unsigned long long GetKeelhallClientId();

// The client of the array controller of the control host (its ClientId): true with clientId set when the
// host has one; false when it has none, does not exist or cannot be read. The host name is not read.
bool GetArrayControllerByControlHostId(const std::string& hostName, int controlHostId,
                                       unsigned long long& clientId);
