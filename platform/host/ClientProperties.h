#pragma once

#include <string>

// Properties of a client computer as its installation reported them.
class ClientProperties {
  public:
    ClientProperties(int clientId, void* context) : m_clientId(clientId), m_context(context) {}

    // 0 with the client's version text (for instance "11.0.0 SP20"); non-zero when it has none.
    int getVersionInfo(std::string& version) const;

    // Stand-in records until the client tables are read.
    static void setVersionInfo(int clientId, const std::string& version);
    static void removeVersionInfo(int clientId);

  private:
    int m_clientId;
    [[maybe_unused]] void* m_context;
};
