/*
 * Resets and delivers the configuration-change alert. The constructor relies on Clear to give
 * every field a value. sendAlert passes only the fields the system sets (ids, names, condition,
 * user, comment and message string) to the host's delivery record. The platform arrays and lists
 * are reset here but are never sent.
 */
#include "core/support/EvAlertEx.h"

#include "host/audit/EvAlertDelivery.h"

namespace {

template <class Texts>
void emptyEach(Texts& texts) {
    for (std::string& text : texts) text.clear();
}

}  // namespace

EvAlertEx& EvAlertEx::Clear() {
    // This chained assignment zeroes six ids at once; m_copyId is unsigned, so it is set on its
    // own.
    m_zoneraId = m_storPolicyId = m_alertId = m_condition = m_platformId11 = m_whomId = 0;
    m_copyId = 0;
    m_platformIds.fill(0);
    m_platformValues.fill(0);
    m_platformFlags.fill(false);
    m_platformCounters.fill(0);
    m_platformCounters2.fill(0);
    for (std::string* text : {&m_zoneraName, &m_storPolicyName, &m_comment, &m_msgString}) text->clear();
    emptyEach(m_platformTexts);
    emptyEach(m_platformTexts2);
    emptyEach(m_platformTexts3);
    emptyEach(m_furtherTexts);
    m_textList.clear();
    m_valueList.clear();
    m_eventMessages.clear();
    m_phaseDetails.clear();
    return *this;
}

// The three arguments are not used; what is delivered depends only on the alert's current fields.
int EvAlertEx::sendAlert(int /*first*/, int /*second*/, int /*third*/) {
    EvAlertDetails details;
    details.alertClass = "EvAlertEx";
    details.alertId = m_alertId;
    details.condition = m_condition;
    details.zoneraId = m_zoneraId;
    details.zoneraName = m_zoneraName;
    details.storPolicyId = m_storPolicyId;
    details.storPolicyName = m_storPolicyName;
    details.copyId = m_copyId;
    details.whomId = m_whomId;
    details.comment = m_comment;
    details.msgString = m_msgString;
    return evDeliverAlert(details);
}
