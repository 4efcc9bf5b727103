/*
 * Shared helpers for the storage-policy feature controls. mayChangePolicy checks a right and, on
 * refusal, fills the caller's reason, logs it and sends an alert naming the policy. The Numbers
 * range check keeps only the first out-of-range message. auditDate and auditCopyName turn a stored
 * time or copy id into audit text, giving "N/A" for zero or negative input.
 */
#include "controls/PolicyControls.h"

#include <ctime>

#include "core/support/ChangeAlert.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "host/log/EvDebug.h"
#include "host/security/EvSecurityNew.h"

namespace policycontrols {

bool mayChangePolicy(std::uint32_t userId, long long locale, int policyId, const char* tag,
                     std::string& refusal, int right) {
    EvSecurityNew security(nullptr, static_cast<int>(locale));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, right, userId, TwEntities::kStoragePolicyEntity, policyId);
    if (allowed) return true;
    refusal = security.getUTF8ErrorMessage();
    // An empty reason from the checker is replaced by catalogue text, so the log, the alert and
    // the caller never carry an empty reason.
    if (refusal.empty()) refusal = text(0x230006ed, locale);
    EvDebug().Error(tag, "Error: Permission denied: %s", refusal.c_str());
    char policyName[1024] = "";
    EvExternal(0).getArchiveGroupName(policyId, policyName, nullptr, nullptr);
    EvAlertEx alert;
    startChangeAlert(alert, userId);
    alert.setStorPolicyId(policyId, policyName);
    // A failed send is only logged; the refusal is returned either way.
    if (sendRefusalAlert(alert, text(0x41000018, locale, static_cast<const char*>(policyName), refusal)) != 0)
        EvDebug().Error(tag, "The refusal alert could not be sent.");
    return false;
}

int Numbers::get(const xj::Int64& field, const char* name, long long lo, long long hi) {
    // The range is checked on the 64-bit value before narrowing, so with the default int bounds
    // the cast cannot wrap.
    return static_cast<int>(get64(field, name, lo, hi));
}

long long Numbers::get64(const xj::Int64& field, const char* name, long long lo, long long hi) {
    const long long value = field.get();
    if (value >= lo && value <= hi) return value;
    // Out-of-range values return 0, and only the first refusal is kept. For example, 300 against
    // [0, 255] records "300" with the field's name, and later bad fields leave that text alone.
    if (m_refusal.empty()) m_refusal = text(0x23000c1f, m_locale, std::to_string(value).c_str(), name);
    return 0;
}

std::string auditDate(long long seconds) {
    if (seconds <= 0) return "N/A";
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fills the caller's own tm instead of a shared static one.
    localtime_r(&t, &local);
    char buffer[128] = "";
    std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y", &local);
    return buffer;
}

std::string auditCopyName(int copyId) {
    if (copyId <= 0) return "N/A";
    char name[1024] = "";
    EvExternal(0).getArchGroupCopyName(copyId, name, nullptr, nullptr);
    return name;
}

}  // namespace policycontrols
