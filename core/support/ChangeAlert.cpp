/*
 * Carries out the alert steps the header declares; both sends go through sendAlert with 0, 0, 0.
 */
#include "core/support/ChangeAlert.h"

void startChangeAlert(EvAlertEx& alert, std::int64_t userId) {
    alert.setAlert(kChangeAlertId, nullptr);
    alert.setCondition(kChangeCondition);
    alert.setWhomId(userId, nullptr);
}

int sendRefusalAlert(EvAlertEx& alert, std::string refusalText) {
    alert.setCondition(kRefusedCondition);
    alert.setComment(std::move(refusalText));
    return alert.sendAlert(0, 0, 0);
}

int sendChangeAlert(EvAlertEx& alert, bool* sent) {
    if (sent) *sent = false;
    // An empty message string means no change line was added, so nothing is sent and `sent` stays
    // false.
    if (alert.getMsgString().empty()) return 0;
    alert.setComment(alert.getMsgString());
    int rc = alert.sendAlert(0, 0, 0);
    if (sent) *sent = rc == 0;
    return rc;
}
