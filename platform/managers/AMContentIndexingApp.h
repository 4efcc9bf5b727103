// The subclients whose jobs a storage policy content-indexes.
#pragma once

#include <vector>

#include "host/log/BaseLib.h"
#include "host/log/EvEvent.h"
#include "managers/ArchBaseError.h"
#include "managers/PropertyRecords.h"

class DBtran;

class AMContentIndexingApp : public ArchBaseError {
  public:
    explicit AMContentIndexingApp(int archGroupId) : m_archGroupId(archGroupId) {
        strcpy_s(m_className, sizeof m_className, "AMContentIndexingApp");
    }
    ~AMContentIndexingApp() override = default;

    int getArchGroupId() const { return m_archGroupId; }

    // The policy's subclients, by client and subclient: 0, else the database's code.
    int getApplications(std::vector<ArchContentIndexingApp_t>& applications, DBtran* tran);
    // Adds the subclients to the policy's; one the policy indexes already stays as it is. 0, else the
    // database's code.
    int setApplications(const std::vector<ArchContentIndexingApp_t>& applications, DBtran* tran);
    // Removes one subclient from the policy's: 0, 100 when the policy does not index it, else the
    // database's code.
    int deleteApplications(int clientId, int appTypeId, int instanceId, int backupSetId, int subclientId,
                           DBtran* tran);

  private:
    EvEvent m_log;
    int m_archGroupId;
};
