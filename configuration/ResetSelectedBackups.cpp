// Resets the job selection of a selective copy, by binary message with fixed fields. The reply is built
// apart from the request: the request's 20-byte body is left as it came.
#include <cstdio>
#include <string>

#include "core/EvArchMgr.h"
#include "core/support/EvAlertEx.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvBrowserSession.h"
#include "host/security/EvSecurityNew.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerResults.h"

namespace {

constexpr const char* kResetTag = "EvArchMgr::onMsgResetSelectedBackups";
constexpr int kResetRight = 226;
constexpr int kCopyEntityType = 18;

}  // namespace

bool EvArchMgr::onMsgResetSelectedBackups(MessageInfo* info) {
    EvEvent log;
    const long long handle = static_cast<long long>(info->requestHandle());
    // Three 32-bit fields are read from the body at byte offsets 8, 12 and 16: the zone, the
    // policy and the copy. Only the copy id reaches the reset; the other two only fill the alert.
    const unsigned int zoneraId = info->field32(8), policyId = info->field32(12), copyId = info->field32(16);
    // A closed browser session ends the request with no reply and no alert. Only the log records
    // it.
    if (!EvBrowserSession().isBrowserSessionValid(info->browserSessionId)) {
        log.Error(kResetTag, "Browser session id [%u] has been closed.", info->browserSessionId);
        return false;
    }
    // The alert is filled before the permission check so that a refusal can send it with user,
    // zone and policy already set. A granted request never sends it.
    EvAlertEx alert;
    alert.setAlert(4001, nullptr);
    alert.setWhomId(info->userId, nullptr);
    alert.setZoneraId(zoneraId, nullptr);
    alert.setStorPolicyId(policyId, nullptr);

    EvSecurityNew security(nullptr, static_cast<int>(returnLocaleId(handle)));
    bool allowed = false;
    // The right is asked on the copy entity, not on the policy, and the answer comes back through
    // allowed.
    security.hasPermissionForUserOnEntity(allowed, kResetRight, info->userId, kCopyEntityType,
                                          static_cast<int>(copyId), 0, 0, 0, 0, 0, 0, 0, 0);
    if (!allowed) {
        const std::string refusal = security.getUTF8ErrorMessage();
        log.Error(kResetTag, "%s", refusal.c_str());
        // The status-0 reply goes out before the alert, so the console hears the refusal even when
        // the alert fails.
        sendResponse(handle, &info->socket, 0, refusal.c_str(), nullptr);
        char comment[4200];
        std::snprintf(comment, sizeof comment, "Attempt to Reset Selected Backups denied.\n\n%s\n", refusal.c_str());
        alert.setComment(comment);
        alert.setCondition(12);
        if (alert.sendAlert(0, 0, 0) != 0) log.Error(kResetTag, "The refusal alert could not be sent.");
        return false;
    }

    ArchiveManagerKH manager(nullptr);
    char text[256];
    const int rc = manager.resetSelectedJobsByCopy(static_cast<int>(copyId));
    // kNoRow gets its own text pointing at the copy's selective copy type. Any other nonzero code
    // gets the generic text. Both fall through to the status-0 reply at the end.
    if (rc == amresult::kNoRow) {
        std::snprintf(text, sizeof text, "Can't reset selected jobs for the copy[%u]. Check its selective copy type.",
                      copyId);
        log.Error(kResetTag, "%s", text);
    } else if (rc != 0) {
        log.Error(kResetTag, "Failed to reset selected jobs for the copy[%u] ", copyId);
        std::snprintf(text, sizeof text, "Failed to reset selected jobs for the copy[%u]", copyId);
    } else {
        // Only a zero result replies with status 1 and an empty text.
        sendResponse(handle, &info->socket, 1, "", nullptr);
        return true;
    }
    sendResponse(handle, &info->socket, 0, text, nullptr);
    return false;
}
