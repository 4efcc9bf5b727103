// The log storage policy of instances and backup sets, as the configuration-properties library sets it
// from a properties request: on the subclients' rows, in the transaction in use.
#include <string>

#include "Db/Tbl/APP_Application.h"
#include "core/records/LibConfigBackupSetProp.h"
#include "core/records/LibConfigInstanceProp.h"
#include "managers/ForcedResults.h"
#include "messages/App/SetBackupsetPropertiesRequest.h"
#include "messages/App/UpdateInstancePropertiesRequest.h"

namespace {

// The code returned when the request XML does not unserialize; it is kept apart from the codes the
// database update returns.
constexpr int kInvalidRequest = -1;

// The text goes to `error` only when the caller gave a pointer, so a null `error` is allowed; the
// return value is always kInvalidRequest.
int refuse(std::string* error, const std::string& text) {
    if (error) *error = text;
    return kInvalidRequest;
}

// The storage policy the instance properties give the agent type's log; 0 when they give none.
long long instanceLogPolicy(const App::InstanceProperties& p, long long appTypeId) {
    // The agent types keep the log policy in different places: most under
    // logStorageDevice.storagePolicy, while 104 and 125 hold logStoragePolicy directly. Any other
    // app type yields 0, which the caller skips, so such an instance is left unchanged.
    switch (appTypeId) {
        case 3:
            return p.agent3.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get();
        case 22:
            return p.agent22.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get();
        case 61:
            return p.agent61.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get();
        case 80:
            return p.agent80.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get();
        case 81:
            return p.agent81.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get();
        case 104:
            return p.agent104.get().logStoragePolicy.get().storagePolicyId.get();
        case 125:
            return p.agent125.get().logStoragePolicy.get().storagePolicyId.get();
        case 135:
            return p.agent135.get().logStorageDevice.get().storagePolicy.get().storagePolicyId.get();
        default:
            return 0;
    }
}

}  // namespace

int LibConfigInstanceProp::UpdateInstanceProperties(const std::string& xml, std::string* error) {
    // When forcedResult reports a forced value for this method's name, that value is returned
    // before the request is parsed, and no row is touched.
    if (int forced = 0; managers::forcedResult("LibConfigInstanceProp::UpdateInstanceProperties", forced))
        return forced;
    App::UpdateInstancePropertiesRequest request;
    if (request.unserialize(xml) != 0)
        return refuse(error, "The instance properties request does not parse.");
    // Instances are handled in request order. The first failing update returns at once, and rows
    // updated before it stay written on the transaction, which is not ended here.
    for (const TwEntities::GenericEntity& instance : request.instances.get().associations.get()) {
        // The policy is read for each instance because the property block used depends on that
        // instance's app type. For example, an instance with appTypeId 104 reads
        // agent104.logStoragePolicy.
        const long long policyId = instanceLogPolicy(request.properties.get(), instance.appTypeId.get());
        // Only the log storage policy is a property this library sets here.
        if (policyId <= 0) continue;
        // Bound to the transaction in use: the caller's, or the wrapper's own when the caller
        // passed null.
        APP_Application app(getTransaction());
        // There is no backup set condition, so every row of this client, app type and instance is
        // updated, across all of its backup sets.
        app.setWhere("clientId = %lld AND appTypeId = %lld AND instance = %lld",
                     static_cast<long long>(instance.clientId.get()),
                     static_cast<long long>(instance.appTypeId.get()),
                     static_cast<long long>(instance.instanceId.get()));
        // A non-zero code from rowUpdate ends the whole request, and the database's error text
        // goes to `error`.
        if (const int rc = app.rowUpdate("logArchGrpID = %d", static_cast<int>(policyId))) {
            if (error) *error = app.getErrorStr(rc);
            return rc;
        }
    }
    // Also 0 when the list is empty or when no instance yields a positive policy.
    return 0;
}

int LibConfigBackupSetProp::handleSetBackupsetPropertiesRequest(const std::string& xml, std::string* error) {
    if (int forced = 0;
        managers::forcedResult("LibConfigBackupSetProp::handleSetBackupsetPropertiesRequest", forced))
        return forced;
    App::SetBackupsetPropertiesRequest request;
    if (request.unserialize(xml) != 0)
        return refuse(error, "The backup set properties request does not parse.");
    // One policy serves the whole request, so it is read once, outside the loop.
    const long long policyId =
        request.properties.get().logProperties.get().logStoragePolicy.get().storagePolicyId.get();
    // A policy of 0 or below means the request sets no log policy: 0 is returned and none of the
    // listed backup sets is touched.
    if (policyId <= 0) return 0;
    for (const TwEntities::GenericEntity& backupSet : request.backupSets.get().associations.get()) {
        APP_Application app(getTransaction());
        // The backupSet condition narrows the update to the rows of this one backup set within its
        // instance.
        app.setWhere("clientId = %lld AND appTypeId = %lld AND instance = %lld AND backupSet = %lld",
                     static_cast<long long>(backupSet.clientId.get()),
                     static_cast<long long>(backupSet.appTypeId.get()),
                     static_cast<long long>(backupSet.instanceId.get()),
                     static_cast<long long>(backupSet.backupsetId.get()));
        // As for instances, the first failing update stops the loop, and earlier rows stay written
        // on the transaction.
        if (const int rc = app.rowUpdate("logArchGrpID = %d", static_cast<int>(policyId))) {
            if (error) *error = app.getErrorStr(rc);
            return rc;
        }
    }
    return 0;
}
