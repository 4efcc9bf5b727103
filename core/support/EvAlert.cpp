/*
 * Holds the host's alert critical section from construction until its single release, and delivers
 * the condition, the condition name and the comment as an alert of class EvAlert.
 */
#include "core/support/EvAlert.h"

#include "host/audit/EvAlertDelivery.h"

EvAlert::EvAlert(DBtran* tran) : m_tran(tran) {
    evEnterAlertCriticalSection();
    m_inCriticalSection = true;
}

void EvAlert::ANleaveCriticalSection() {
    if (!m_inCriticalSection) return;
    m_inCriticalSection = false;
    evLeaveAlertCriticalSection();
}

// The text argument is ignored; only the stored fields are delivered.
int EvAlert::sendAlert(const char* /*text*/) {
    EvAlertDetails details;
    details.alertClass = "EvAlert";
    details.condition = m_condition;
    details.conditionName = m_conditionName;
    details.comment = m_comment;
    return evDeliverAlert(details);
}
