// The application-model adapters: subclient queries and updates, property checks, the application list
// of a policy and component lookups such as the content index engines.
#pragma once

#include <string>
#include <vector>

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
    // Moves every subclient of `fromArchGroupId` to `toArchGroupId`: its data policy and its log policy, each
    // where it is the old one. 0 on success.
    int updateAppIdsSPs(unsigned long long fromArchGroupId, unsigned long long toArchGroupId, DBtran* tran);
};

class PropertiesQuery : public AdaptersBase {
  public:
    // Whether subclients may be sent to the storage policy (0: to none). False with `code` the refusal's
    // message id for a policy that does not exist or is a global policy, which takes no subclients; true with
    // `code` 0x500000cb when the policy's primary copy holds more than a terabyte not yet on its other active
    // copies, else 0.
    bool checkIsStoragePolicyEntityAssociationAllowed(int archGroupId, int& code, DBtran* tran);
};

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
    // The content-index clouds by id: 0 with their ids and names, else the database's code with `error`
    // set. This server keeps one kind of cloud: `kind` selects nothing.
    int getCloudList(std::vector<unsigned long long>& ids, std::vector<std::string>& names, int kind,
                     std::string& error, void* reserved);

  private:
    unsigned long long m_engineId = 0;
};
