#pragma once

#include <string>

// A client computer of the platform: the kind of backup it takes and its network host and display names. The
// client is its APP_Client row; its kind is a clientKind row, and a client without one is neither NAS nor
// non-NDMP.
class TWClient {
  public:
    TWClient(int clientId, void* context) : m_clientId(clientId), m_context(context) {}
    // A client of a zonera; this platform keeps one zonera, so the zonera names nothing more.
    TWClient(long long zoneraId, long long clientId)
        : m_clientId(static_cast<int>(clientId)), m_context(nullptr), m_zoneraId(zoneraId) {}

    // 0 with the answer; non-zero (answer untouched) when the client is unknown or cannot be read.
    int isNASClient(bool& isNas) const;
    int isNonNDMPClient(bool& isNonNdmp) const;
    // 0 with the client's network host name; non-zero (name untouched) when the client is unknown or
    // cannot be read.
    int getNetworkHostname(std::string& name, void* reserved) const;
    // The same for the name the console shows.
    int getDisplayName(std::string& name) const;

  private:
    // Fills the answers asked for (non-null) only when the client is read.
    int readKind(bool* isNas, bool* isNonNdmp) const;

    int m_clientId;
    [[maybe_unused]] void* m_context;
    [[maybe_unused]] long long m_zoneraId = 0;
};
