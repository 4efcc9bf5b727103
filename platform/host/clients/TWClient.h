#pragma once

#include <string>

// A client computer of the platform: the kind of backup it takes. The client is its APP_Client row; its
// kind is a clientKind row, and a client without one is neither NAS nor non-NDMP.
class TWClient {
  public:
    TWClient(int clientId, void* context) : m_clientId(clientId), m_context(context) {}

    // 0 with the answer; non-zero (answer untouched) when the client is unknown or cannot be read.
    int isNASClient(bool& isNas) const;
    int isNonNDMPClient(bool& isNonNdmp) const;
    // The client's name: 0 with it, 0 with an empty name when the client is unknown, or the database's
    // code (1 or more) when it cannot be read.
    int getName(std::string& name, void* context) const;

  private:
    // Fills the answers asked for (non-null) only when the client is read.
    int readKind(bool* isNas, bool* isNonNdmp) const;

    int m_clientId;
    [[maybe_unused]] void* m_context;
};
