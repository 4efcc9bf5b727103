#pragma once

// A client computer of the platform: the kind of backup it takes.
class TWClient {
  public:
    TWClient(int clientId, void* context) : m_clientId(clientId), m_context(context) {}

    // 0 with the answer, non-zero when the client is unknown.
    int isNASClient(bool& isNas) const;
    int isNonNDMPClient(bool& isNonNdmp) const;

    // Stand-in records until the client tables are read.
    static void setClientKind(int clientId, bool isNas, bool isNonNdmp);
    static void removeClientKind(int clientId);

  private:
    int m_clientId;
    [[maybe_unused]] void* m_context;
};
