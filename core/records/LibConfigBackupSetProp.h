// Properties of backup sets: the entity values are 0 and -1, and a non-zero value turns the option on. The
// associations start with one entity ready to be filled.
#pragma once

#include "core/records/EntityProperties.h"
#include "managers/ApplicationId.h"
#include "messages/App/Associations.h"

class LibConfigBackupSetProp : public EntityProperties {
  public:
    LibConfigBackupSetProp(long long value, DBtran* tran)
        : EntityProperties(0, static_cast<unsigned long long>(-1), value != 0, tran) {
        m_associations.associations.add();
    }
    ~LibConfigBackupSetProp() override = default;

    // The backup set's log storage policy: every subclient of the backup set keeps its log data on
    // `policyId`, written on the transaction in use. 0, or the database's code.
    int setBackupSetLogStoragePolicy(long long clientId, long long appTypeId, long long instanceId,
                                     long long backupSetId, int policyId);

    const App::Associations& getAssociations() const { return m_associations; }
    const EvAlertEx& getBackupSetAlert() const { return m_backupSetAlert; }
    const ApplicationId& getApplication() const { return m_application; }

  private:
    EvAlertEx m_backupSetAlert;
    [[maybe_unused]] long long m_values[4] = {0, 0, 0, 0};
    App::Associations m_associations;
    ApplicationId m_application;
};
