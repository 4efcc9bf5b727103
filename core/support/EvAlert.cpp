#include "core/support/EvAlert.h"

#include "host/EvAlertDelivery.h"
#include "host/EvDebug.h"

EvAlert::EvAlert(DBtran* tran) : m_tran(tran) {
    evEnterAlertCriticalSection();
    m_inCriticalSection = true;
}

void EvAlert::ANleaveCriticalSection() {
    if (!m_inCriticalSection) return;
    m_inCriticalSection = false;
    evLeaveAlertCriticalSection();
}

int EvAlert::sendAlert(const char* /*text*/) {
    EvAlertDetails details;
    details.alertClass = "EvAlert";
    details.condition = m_condition;
    details.conditionName = m_conditionName;
    details.comment = m_comment;
    std::string error;
    int rc = evDeliverAlert(details, error);
    if (rc != 0)
        EvDebug().Error("EvAlert::sendAlert", "Failed to send alert condition [%lld]: [%d] %s",
                        static_cast<long long>(m_condition), rc, error.c_str());
    return rc;
}
