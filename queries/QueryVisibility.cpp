/*
 * A per-request checker built on the request's envelope runs session, policy and copy checks and
 * keeps the reason of the latest refusal. The two admission functions chain these checks. On a
 * visibility refusal, they answer the request themselves with a reply holding one error item. A
 * closed session is only logged, and the caller gets false with nothing sent.
 */
#include "queries/QueryVisibility.h"

#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvBrowserSession.h"
#include "host/security/EvVisibilityCheck.h"

// Only a reference to the envelope is kept, so the checker must not outlive it.
QueryVisibility::QueryVisibility(const MessageInfo& info) : m_info(info) {}

bool QueryVisibility::sessionIsOpen(const char* tag) const {
    if (EvBrowserSession().isBrowserSessionValid(m_info.browserSessionId)) return true;
    char text[1024];
    EvGetLocText(0x41000004, text, sizeof text, 0, m_info.browserSessionId);
    EvDebug().Error(tag, "%s", text);
    return false;
}

bool QueryVisibility::canSeePolicy(long long policyId) {
    EvVisibilityCheck check(static_cast<long long>(m_info.requestHandle()));
    unsigned long long a = 0, b = 0;
    // Only a result of exactly 1 admits; otherwise the check's response string becomes the
    // refusal.
    if (check.canUserSeeNonBnyNode(m_info.userId, a, b, 0, 2231, static_cast<unsigned long long>(policyId)) ==
        1)
        return true;
    m_refusal = check.getResponseString();
    return false;
}

bool QueryVisibility::canSeeCopy(long long copyId) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", static_cast<int>(copyId));
    const int rc = getOneRow(&copy, false, -1, 0);
    // A result of 100 admits at once, without any policy check.
    if (rc == 100) return true;
    if (rc != 0) {
        // A read failure is also a refusal, carrying the copy id and the table's error text.
        m_refusal = "Failed to read copy [" + std::to_string(copyId) + "]: " + copy.getErrorStr(rc);
        return false;
    }
    // Admission here rests on visibility of the policy the copy row names.
    return canSeePolicy(copy.getDataPtr()->archGroupId);
}

namespace {

// Answers a query the user may not see: its reply holding only the refusal.
bool refuseQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId,
                 const QueryVisibility& visibility) {
    // The reason comes from whichever check refused last, since m_refusal is written only on
    // refusal.
    EvDebug().Error(tag, "%s", visibility.refusal().c_str());
    const long long handle = static_cast<long long>(info->requestHandle());
    mgr.begin(replyId, handle, &info->socket, true);
    mgr.addError(kQueryNotVisible, visibility.refusal().c_str());
    mgr.end(0);
    return false;
}

}  // namespace

bool admitPolicyQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long policyId,
                      long long copyId) {
    QueryVisibility visibility(*info);
    if (!visibility.sessionIsOpen(tag)) return false;
    // The copy is checked only after the policy admits, and through the copy's own policy; a
    // copyId of 0 skips that check.
    if (visibility.canSeePolicy(policyId) && (copyId == 0 || visibility.canSeeCopy(copyId))) return true;
    return refuseQuery(mgr, info, tag, replyId, visibility);
}

bool admitCopyQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long copyId) {
    QueryVisibility visibility(*info);
    if (!visibility.sessionIsOpen(tag)) return false;
    if (visibility.canSeeCopy(copyId)) return true;
    return refuseQuery(mgr, info, tag, replyId, visibility);
}
