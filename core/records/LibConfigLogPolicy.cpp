// The log storage policy of instances and backup sets, as the configuration-properties library sets it: on
// the subclients' rows, in the transaction in use.
#include "Db/Tbl/APP_Application.h"
#include "core/records/LibConfigBackupSetProp.h"
#include "core/records/LibConfigInstanceProp.h"
#include "managers/ForcedResults.h"

int LibConfigInstanceProp::setInstanceLogStoragePolicy(long long clientId, long long appTypeId,
                                                       long long instanceId, int policyId) {
    if (int forced = 0; managers::forcedResult("LibConfigInstanceProp::UpdateInstanceProperties", forced))
        return forced;
    APP_Application app(getTransaction());
    app.setWhere("clientId = %lld AND appTypeId = %lld AND instance = %lld", clientId, appTypeId, instanceId);
    return app.rowUpdate("logArchGrpID = %d", policyId);
}

int LibConfigBackupSetProp::setBackupSetLogStoragePolicy(long long clientId, long long appTypeId,
                                                         long long instanceId, long long backupSetId,
                                                         int policyId) {
    if (int forced = 0;
        managers::forcedResult("LibConfigBackupSetProp::handleSetBackupsetPropertiesRequest", forced))
        return forced;
    APP_Application app(getTransaction());
    app.setWhere("clientId = %lld AND appTypeId = %lld AND instance = %lld AND backupSet = %lld", clientId,
                 appTypeId, instanceId, backupSetId);
    return app.rowUpdate("logArchGrpID = %d", policyId);
}
