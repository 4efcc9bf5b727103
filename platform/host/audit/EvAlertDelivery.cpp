/*
 * Stores each alert as one EvAlerts row through hostdb::execute and logs a failed insert under the
 * alert's class. It also provides a process-wide recursive lock that callers bracket with the
 * enter and leave pair. evDeliverAlert does not take that lock itself.
 */
#include "host/audit/EvAlertDelivery.h"

#include <mutex>

#include "host/log/EvDebug.h"
#include "host/settings/HostTableAccess.h"

namespace {

// A function-local static is created once on first use, so enter and leave on any thread reach the
// same mutex.
std::recursive_mutex& alertCriticalSection() {
    static std::recursive_mutex section;
    return section;
}

// sentAt is stamped by the database's GETDATE(), not taken from the alert. A null alertClass is
// bound as empty text.
int insertAlert(const EvAlertDetails& alert, std::string& error) {
    using archdb::DbValue;
    return hostdb::execute(
        "INSERT INTO EvAlerts (alertClass, alertId, condition, conditionName, zoneraId, zoneraName, "
        "storPolicyId, storPolicyName, copyId, whomId, comment, msgString, sentAt) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, GETDATE())",
        {DbValue::text(alert.alertClass ? alert.alertClass : ""), DbValue::integer(alert.alertId),
         DbValue::integer(alert.condition), DbValue::text(alert.conditionName),
         DbValue::integer(alert.zoneraId), DbValue::text(alert.zoneraName),
         DbValue::integer(alert.storPolicyId), DbValue::text(alert.storPolicyName),
         DbValue::integer(static_cast<std::int64_t>(alert.copyId)), DbValue::integer(alert.whomId),
         DbValue::text(alert.comment), DbValue::text(alert.msgString)},
        error);
}

}  // namespace

int evDeliverAlert(const EvAlertDetails& alert) {
    std::string error;
    int rc = insertAlert(alert, error);
    if (rc != 0) {
        // The tag is built from the alert's class, for example "EvAlert::sendAlert", with a null
        // class giving "::sendAlert".
        const std::string tag = std::string(alert.alertClass ? alert.alertClass : "") + "::sendAlert";
        EvDebug().Error(tag.c_str(), "Failed to send alert [%lld] condition [%lld]: [%d] %s",
                        static_cast<long long>(alert.alertId), static_cast<long long>(alert.condition), rc,
                        error.c_str());
    }
    return rc;
}

void evEnterAlertCriticalSection() { alertCriticalSection().lock(); }

void evLeaveAlertCriticalSection() { alertCriticalSection().unlock(); }
