// The configuration-change alert of the policy and copy handlers: filled while the handler works and handed
// to the host's alert service by sendAlert.
//
//   EvAlertEx alert;
//   alert.setAlert(4001, nullptr);
//   alert.setCondition(7);
//   alert.setWhomId(userId, nullptr);
//   alert.getMsgString() += "Marked ... full for storage policy copy [Primary].\n";
//
// ChangeAlert.h holds the handlers' conventional steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Element of an alert's event list; the platform fills it.
struct AlertEventMsg {
    std::array<std::int64_t, 4> values{};
    std::string text;
};

// Element of an alert's phase-details list; the platform fills it.
struct InfoManagementPhaseDetails {
    std::string details;
};

class EvAlertEx {
  public:
    EvAlertEx() { Clear(); }

    // Back to the constructed state: every number 0, every flag false, every text and list empty.
    EvAlertEx& Clear();

    // A null name is kept as the empty text.
    void setZoneraId(std::int64_t id, const char* name) {
        m_zoneraId = id;
        m_zoneraName = name ? name : "";
    }
    void setStorPolicyId(std::int64_t id, const char* name) {
        m_storPolicyId = id;
        m_storPolicyName = name ? name : "";
    }
    // The name is not kept.
    void setAlert(std::int64_t id, const char* /*name*/) { m_alertId = id; }
    void setCondition(std::int64_t condition) { m_condition = condition; }
    void setCopyId(std::uint64_t id) { m_copyId = id; }
    void setComment(std::string comment) { m_comment = std::move(comment); }
    // The name is not kept.
    void setWhomId(std::int64_t id, const char* /*name*/) { m_whomId = id; }
    // One line per change, each ending with a line feed.
    std::string& getMsgString() { return m_msgString; }

    // Sends the alert as it stands through the host's alert service; 0, or the service's error code.
    // Callers pass 0, 0, 0.
    int sendAlert(int first, int second, int third);

    std::int64_t getZoneraId() const { return m_zoneraId; }
    const std::string& getZoneraName() const { return m_zoneraName; }
    std::int64_t getStorPolicyId() const { return m_storPolicyId; }
    const std::string& getStorPolicyName() const { return m_storPolicyName; }
    std::int64_t getAlertId() const { return m_alertId; }
    std::int64_t getCondition() const { return m_condition; }
    std::uint64_t getCopyId() const { return m_copyId; }
    const std::string& getComment() const { return m_comment; }
    std::int64_t getWhomId() const { return m_whomId; }
    const std::string& getMsgString() const { return m_msgString; }

  private:
    // The platform's own alert details sit around the ones the system sets, in the host's order.
    std::int64_t m_zoneraId;
    std::array<std::int64_t, 6> m_platformIds;
    std::int64_t m_storPolicyId;
    std::int64_t m_alertId;
    std::int64_t m_condition;
    std::int64_t m_platformId11;
    std::array<std::int32_t, 4> m_platformValues;
    std::array<bool, 4> m_platformFlags;
    std::array<std::int64_t, 7> m_platformCounters;
    std::uint64_t m_copyId;
    std::array<std::int64_t, 5> m_platformCounters2;
    std::string m_zoneraName;
    std::array<std::string, 8> m_platformTexts;
    std::string m_storPolicyName;
    std::array<std::string, 6> m_platformTexts2;
    std::string m_comment;
    std::array<std::string, 13> m_platformTexts3;
    std::int64_t m_whomId;
    std::array<std::string, 7> m_furtherTexts;
    std::vector<std::string> m_textList;
    std::vector<std::int32_t> m_valueList;
    std::vector<AlertEventMsg> m_eventMessages;
    std::vector<InfoManagementPhaseDetails> m_phaseDetails;
    std::string m_msgString;
};
