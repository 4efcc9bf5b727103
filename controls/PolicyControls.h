// What the feature controls of a storage policy share: the right to change the policy, the answer of a
// refusal, the request numbers they keep in 32 bits, and the notes of changed settings (an audit parameter
// and, where the control raises one, a line of its alert).
#pragma once

#include <cstdint>
#include <string>

#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/EvAlertEx.h"
#include "core/support/VuZezAudit.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "xml/XJFields.h"

namespace policycontrols {

// The right a user needs on a storage policy to change its feature settings, and to see them.
inline constexpr int kChangeRight = 226;
inline constexpr int kViewRight = 4;

// What a request names that does not exist: "Storage policy [%d] does not exist.", and so on.
inline constexpr unsigned long kNoSuchPolicy = 0x230013c0;
inline constexpr unsigned long kNoSuchCloud = 0x230013c1;
inline constexpr unsigned long kNoSuchSubclient = 0x230013c2;
inline constexpr unsigned long kNoSuchCopy = 0x230013c3;

// The catalogue text of an id with its arguments, in a locale.
template <class... Args>
std::string text(unsigned long id, long long locale, const Args&... args) {
    char buffer[1024] = "";
    EvGetLocText(id, buffer, sizeof buffer, locale, args...);
    return buffer;
}

// Whether the user holds `right` on the storage policy. On refusal `refusal` holds the checker's reason,
// logged under `tag`, and the refusal alert (4001, condition 12) is sent with the catalogue text
// 0x41000018 (the policy's name, the reason). Call it before anything is written, so that the alert is
// never rolled back with refused work.
bool mayChangePolicy(std::uint32_t userId, long long locale, int policyId, const char* tag,
                     std::string& refusal, int right = kChangeRight);

// A request number kept in 32 bits: the value when it fits [lo, hi]; otherwise `ok` turns false and
// `refusal` names the first number out of range (catalogue text 0x23000c1f).
class Numbers {
  public:
    explicit Numbers(long long locale) : m_locale(locale) {}
    int get(const xj::Int64& field, const char* name, long long lo = INT32_MIN, long long hi = INT32_MAX);
    // An unsigned 32-bit number (a time in seconds).
    long long seconds(const xj::Int64& field, const char* name) { return get64(field, name, 0, UINT32_MAX); }
    bool ok() const { return m_refusal.empty(); }
    const std::string& refusal() const { return m_refusal; }

  private:
    long long get64(const xj::Int64& field, const char* name, long long lo, long long hi);
    long long m_locale;
    std::string m_refusal;
};

// A date of a setting as audited: the local date ("%A, %B %d, %Y"), or "N/A" for no time (0 or less).
std::string auditDate(long long seconds);
// A copy of a setting as audited: its name, or "N/A" for none (0 or less).
std::string auditCopyName(int copyId);

// The notes of a change: each is one audit parameter and, when the control has an alert, the catalogue
// text of the same id and values appended to the alert's message string.
class ChangeNotes {
  public:
    ChangeNotes(VuZezAudit& audit, EvAlertEx* alert, long long locale)
        : m_audit(audit), m_alert(alert), m_locale(locale) {}

    template <class... Values>
    void note(std::int32_t id, const Values&... values) {
        addAuditParam(m_audit, m_message, id, values...);
        if (m_alert) m_alert->getMsgString() += text(static_cast<unsigned long>(id), m_locale, values...);
    }
    void number(std::int32_t id, long long before, long long after) {
        if (before != after) note(id, static_cast<int>(before), static_cast<int>(after));
    }
    void date(std::int32_t id, long long before, long long after) {
        if (before != after) note(id, auditDate(before).c_str(), auditDate(after).c_str());
    }
    void copy(std::int32_t id, int before, int after) {
        if (before != after) note(id, auditCopyName(before).c_str(), auditCopyName(after).c_str());
    }
    EvMessageContainer& message() { return m_message; }

  private:
    VuZezAudit& m_audit;
    EvAlertEx* m_alert;
    long long m_locale;
    EvMessageContainer m_message;
};

}  // namespace policycontrols
