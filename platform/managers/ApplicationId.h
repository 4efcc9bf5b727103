// A subclient of the application model, named by its application id, with the row it was read from.
#pragma once

#include <string>

#include "managers/PlatformRows.h"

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
    // The identity of the subclient, once read (getApplicationId).
    const AppIdInfo& getAppIdInfo() const { return m_info; }
    // The subclient's name, once read.
    const std::string& getSubclient() const { return m_info.subclientName; }
    // Sends the subclient's data and logs to these policies. 0, else the database's code (getErrorString).
    int updateArchiveGroups(int dataArchGroupId, int logArchGroupId, DBtran* tran, void* reserved);

  private:
    long long m_zoneraId = 0;
    unsigned long long m_appId = 0;
    int m_appType = 0;
    AppIdInfo m_info;
    std::string m_errorString;
};
