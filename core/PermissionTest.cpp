/*
 * Decides whether a user may make a storage policy or copy change. The base test leaves the
 * checker's reason on refusal. The XML form runs it on the handler's locale and turns a refusal
 * into the handler's error, its written response and a refusal alert.
 */
#include "core/PermissionTest.h"

#include <cstdio>

#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "core/support/ChangeAlert.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"

namespace {

constexpr long long kPermissionRefused = 0x230006ed;

}  // namespace

std::string permissionRefusalText(const char* operation, const char* policyName, const std::string& reason) {
    constexpr const char* kFormat = "Operation [%s] for Storage Policy [%s] denied.\n\n%s\n";
    const char* op = operation ? operation : "";
    const char* policy = policyName ? policyName : "";
    // snprintf with a null buffer only measures. The string gets one extra byte for the terminator
    // that snprintf writes, which pop_back then drops; a failed format gives an empty text.
    const int length = std::snprintf(nullptr, 0, kFormat, op, policy, reason.c_str());
    if (length <= 0) return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), kFormat, op, policy, reason.c_str());
    text.pop_back();
    return text;
}

bool testChangePermission(EvArchMgr& mgr, long long localeId, const ChangePermission& asked,
                          std::string& reason) {
    EvSecurityCheck rights(localeId);
    EvSecurityNew security(nullptr, static_cast<int>(localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, asked.permission, asked.userId, asked.entityType,
                                          asked.entityId, 0, 0, 0, 0, 0, 0, 0, 0);
    // The media-agent rights are asked only after a refusal, and only when doMACheck is on. They
    // can turn a refusal into an allowance but never the reverse.
    if (!allowed && mgr.doMACheck())
        allowed =
            rights.canManageZorozUdedeForSP(asked.userId, static_cast<unsigned long long>(asked.zoneraId),
                                            static_cast<unsigned long long>(asked.policyId));
    // An allowed change leaves the reason empty, even when the media-agent rights were what
    // allowed it.
    reason = allowed ? std::string() : security.getUTF8ErrorMessage();
    return allowed;
}

bool testChangePermission(EvArchMgrXML& mgr, const ChangePermission& asked, const char* operation,
                          const char* policyName, std::string& xml) {
    std::string reason;
    if (testChangePermission(mgr, mgr.m_localeId, asked, reason)) return true;
    mgr.m_event.Error("testChangePermission", "%s", reason.c_str());
    const std::string text = permissionRefusalText(operation, policyName, reason);
    // Code and text are set before dumpResponse, so the response written into xml carries them.
    mgr.m_errorCode = kPermissionRefused;
    mgr.m_errorText = text;
    mgr.dumpResponse(xml, nullptr);
    // Sent after the response's rollback: the alert is written on the thread's connection and would
    // otherwise be rolled back with the refused work.
    if (sendRefusalAlert(mgr.m_alert, text) != 0)
        mgr.m_event.Error("testChangePermission", "The refusal alert could not be sent.");
    // A failed alert is only logged; the refusal stands.
    return false;
}
