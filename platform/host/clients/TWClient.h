#pragma once

#include <string>

#include "db/DbValue.h"

// A client computer of the platform: the kind of backup it takes and its network host and display names.
// The client is its APP_Client row; its kind is a clientKind row, and a client without one is neither NAS
// nor non-NDMP.
class TWClient {
  public:
    TWClient(int clientId, void* context) : m_clientId(clientId), m_context(context) {}
    // The client of that name.
    explicit TWClient(std::string clientName) : m_clientId(0), m_clientName(std::move(clientName)) {}
    // A client of a zonera; this platform keeps one zonera, so the zonera names nothing more.
    TWClient(long long zoneraId, long long clientId)
        : m_clientId(static_cast<int>(clientId)), m_zoneraId(zoneraId) {}

    // 0 with the answer; non-zero (answer untouched) when the client is unknown or cannot be read.
    int isNASClient(bool& isNas) const;
    int isNonNDMPClient(bool& isNonNdmp) const;
    // The client's simulated operating system id (its simOperatingSystemId).
    int getOperatingSystemId(int& operatingSystemId) const;
    // 0 with the client's network host name; non-zero (name untouched) when the client is unknown or
    // cannot be read.
    int getNetworkHostname(std::string& name, void* reserved) const;
    // The same for the name the console shows.
    int getDisplayName(std::string& name) const;
    // The client's name: 0 with it, 0 with an empty name when the client is unknown, or the database's
    // code (1 or more) when it cannot be read.
    int getName(std::string& name, void* context) const;

  private:
    // Fills the answers asked for (non-null) only when the client is read.
    int readKind(bool* isNas, bool* isNonNdmp) const;
    // The condition that names the client (as c) and its bound value.
    std::string whereClient() const;
    archdb::DbValue clientKey() const;
    // One text column of the client's row: 0 with it, non-zero (value untouched) without it.
    int readText(const char* column, std::string& value) const;

    int m_clientId;
    std::string m_clientName;
    [[maybe_unused]] void* m_context = nullptr;
    [[maybe_unused]] long long m_zoneraId = 0;
};
