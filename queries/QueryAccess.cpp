/*
 * Checks that decide whether a console request may be answered: an open session, and visibility of
 * a storage policy, a copy of one, or a client. Every check that refuses goes through one helper.
 * That helper logs the reason at Error under the caller's tag and, when the caller passes a
 * string, hands the reason back. None of these checks sends a reply.
 */
#include "queries/QueryAccess.h"

#include "Db/Tbl/archGroupCopy.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvBrowserSession.h"
#include "host/security/EvVisibilityCheck.h"

namespace queryaccess {

namespace {

// Always returns false, so each check can end with return refuse(...); a null refusal pointer only
// skips the copy-out.
bool refuse(const char* tag, const std::string& reason, std::string* refusal) {
    EvDebug().Error(tag, "%s", reason.c_str());
    if (refusal) *refusal = reason;
    return false;
}

}  // namespace

bool sessionIsOpen(const MessageInfo& info, const char* tag, std::string* refusal) {
    if (EvBrowserSession().isBrowserSessionValid(info.browserSessionId)) return true;
    char text[1024];
    // The localized text is written into the 1024-byte buffer and passed on as the refusal reason.
    EvGetLocText(0x41000004, text, sizeof text, 0, info.browserSessionId);
    return refuse(tag, text, refusal);
}

bool canSeePolicy(unsigned userId, long long requestHandle, long long policyId, const char* tag,
                  std::string* refusal) {
    EvVisibilityCheck visibility(requestHandle);
    unsigned long long a = 0, b = 0;
    // Only a result of exactly 1 admits; any other value refuses with the check's own response
    // string.
    if (visibility.canUserSeeNonBnyNode(userId, a, b, 0, 2231, static_cast<unsigned long long>(policyId)) ==
        1)
        return true;
    return refuse(tag, visibility.getResponseString(), refusal);
}

bool canSeeCopy(unsigned userId, long long requestHandle, long long policyId, long long copyId,
                const char* tag, std::string* refusal) {
    // A zero copy id names no copy, so only the policy is checked.
    if (copyId == 0) return canSeePolicy(userId, requestHandle, policyId, tag, refusal);
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", static_cast<int>(copyId));
    const int rc = getOneRow(&copy, false, -1, 0);
    // A read result other than 0 or 100 refuses with the table's error text rather than a
    // visibility reason.
    if (rc != 0 && rc != 100) return refuse(tag, copy.getErrorStr(rc), refusal);
    // A result of 100 and a copy whose policy differs from a nonzero policyId give the same
    // mismatch refusal. With policyId 0, any copy that is read passes here: copy 7 of policy 3,
    // asked with policyId 0, goes on to check policy 3.
    if (rc == 100 || (policyId != 0 && copy.getDataPtr()->archGroupId != policyId))
        return refuse(tag,
                      "Copy [" + std::to_string(copyId) + "] is not a copy of storage policy [" +
                          std::to_string(policyId) + "].",
                      refusal);
    // Visibility is checked on the copy's own policy, which equals policyId whenever policyId is
    // nonzero.
    return canSeePolicy(userId, requestHandle, copy.getDataPtr()->archGroupId, tag, refusal);
}

bool canSeeClient(unsigned userId, long long requestHandle, long long clientId, const char* tag,
                  std::string* refusal) {
    EvVisibilityCheck visibility(requestHandle);
    if (visibility.canSeeClient(userId, static_cast<unsigned long long>(clientId))) return true;
    return refuse(tag, visibility.getResponseString(), refusal);
}

}  // namespace queryaccess
