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

    // Carries out a backup set properties request (App::SetBackupsetPropertiesRequest, as XML): every
    // subclient of each backup set named keeps its log data on the log storage policy the request gives,
    // written on the transaction in use. 0, or the database's code (a request that does not parse: -1), with
    // the reason in `error` when given.
    int handleSetBackupsetPropertiesRequest(const std::string& xml, std::string* error);

    const App::Associations& getAssociations() const { return m_associations; }
    const EvAlertEx& getBackupSetAlert() const { return m_backupSetAlert; }
    const ApplicationId& getApplication() const { return m_application; }

  private:
    EvAlertEx m_backupSetAlert;
    [[maybe_unused]] long long m_values[4] = {0, 0, 0, 0};
    App::Associations m_associations;
    ApplicationId m_application;
};
