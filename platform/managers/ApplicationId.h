// A subclient of the application model, named by its application id, with the row it was read from.
#pragma once

#include <string>

class DBtran;

class ApplicationId {
  public:
    ApplicationId() = default;
    ApplicationId(long long zoneraId, unsigned long long appId) : m_zoneraId(zoneraId), m_appId(appId) {}

    // Reads the subclient's row; 0 when it exists, else a non-zero code and getErrorString says why.
    int getApplicationId(DBtran* tran);

    long long getZoneraId() const { return m_zoneraId; }
    unsigned long long getAppId() const { return m_appId; }
    // The agent type of the subclient, once read; 0 before.
    int getAppType() const { return m_appType; }
    const std::string& getErrorString() const { return m_errorString; }

  private:
    long long m_zoneraId = 0;
    unsigned long long m_appId = 0;
    int m_appType = 0;
    std::string m_errorString;
};
