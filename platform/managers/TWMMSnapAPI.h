// Array management: the snapshot control hosts through which the system reaches file servers.
#pragma once

#include <cstddef>
#include <string>

#include "managers/TWMMbase.h"

// A control host as array management knows it. Its login secret stays in the database: the array
// credentials lookup hands it out where it is needed.
struct SMControlHostInfo {
    int controlHostId = 0;
    int snapShotEngineId = 0;
    std::string snapVendorName;
    std::string arrayId;
    std::string hostIP;
    std::string hostName;
    int portNumber = 0;
    std::string userName;
    int flags = 0;
    int status = 0;
    int clientId = 0;
    int isEnabled = 0;
};

class TWMMSnapAPI : public TWMMbase {
  public:
    explicit TWMMSnapAPI(int option) : TWMMbase(option) {}
    ~TWMMSnapAPI() override = default;

    // 1 and the host's record when array management knows a host of that name, 0 when it does not, -1
    // when the lookup failed (GetLastError says why).
    int getControlHostInfoByHostName(const std::string& hostName, SMControlHostInfo& info);

  private:
    [[maybe_unused]] int m_count = 0;
    std::string m_text;
};
