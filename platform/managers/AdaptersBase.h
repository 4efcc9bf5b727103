// The application-model adapters: subclient queries and updates, property checks, the application list
// of a policy and component lookups such as the content index engines.
#pragma once

#include <string>

class DBtran;

class AdaptersBase {
  public:
    AdaptersBase() = default;
    virtual ~AdaptersBase() = default;

    const std::string& getErrorText() const { return m_errorText; }

  protected:
    std::string m_errorText;
};

class ApplicationQuery : public AdaptersBase {
  public:
    // Moves every subclient whose data goes to `fromArchGroupId` to `toArchGroupId`. 0 on success.
    int updateAppIdsSPs(unsigned long long fromArchGroupId, unsigned long long toArchGroupId, DBtran* tran);
};

class PropertiesQuery : public AdaptersBase {};

class ArchiveGroupApplicationList : public AdaptersBase {};

class ComponentLookup : public AdaptersBase {
  protected:
    bool m_loaded = false;
    long long m_componentId = 0;
};

class ContentIndexEngine : public ComponentLookup {
  public:
    ContentIndexEngine() = default;
    explicit ContentIndexEngine(unsigned long long engineId) : m_engineId(engineId) {}

    unsigned long long getEngineId() const { return m_engineId; }

  private:
    unsigned long long m_engineId = 0;
};
