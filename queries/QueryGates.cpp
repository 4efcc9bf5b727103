/*
 * Admission gates for binary queries, and a filter that decides which jobs a job list shows. One
 * visibility check object serves a whole client set or job list. admitClientQuery answers a
 * refusal itself, while beginPolicyReply leaves an admitted reply open for the caller to fill and
 * end.
 */
#include "queries/QueryGates.h"

#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/JMAppMgr.h"
#include "queries/QueryVisibility.h"

bool admitClientQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId,
                      const std::set<long long>& clientIds) {
    if (!QueryVisibility(*info).sessionIsOpen(tag)) return false;
    const long long handle = static_cast<long long>(info->requestHandle());
    EvVisibilityCheck visibility(handle);
    // The first client the user may not see ends the loop with a refusal reply. An empty set is
    // admitted once the session is open.
    for (long long client : clientIds) {
        if (visibility.canSeeClient(info->userId, static_cast<unsigned long long>(client))) continue;
        const std::string refusal = visibility.getResponseString();
        EvDebug().Error(tag, "%s", refusal.c_str());
        mgr.begin(replyId, handle, &info->socket, true);
        mgr.addError(kQueryNotVisible, refusal.c_str());
        mgr.end(0);
        return false;
    }
    return true;
}

bool jobClientVisible(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                      long long clientId) {
    if (visibility.canSeeClient(userId, static_cast<unsigned long long>(clientId))) return true;
    EvDebug().DebugLvl(6, tag, "user [%d] doesn't have visibility on Client id [%lu].",
                       static_cast<int>(userId), static_cast<unsigned long>(clientId));
    return false;
}

bool jobVisibleByClient(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                        long long jobId) {
    long long clientId = 0;
    // A job whose client lookup fails is excluded without a log line; the visibility check runs
    // only when the lookup returns 0.
    return JMAppMgr().getClientOfJob(jobId, clientId) == 0 &&
           jobClientVisible(visibility, tag, userId, clientId);
}

bool beginPolicyReply(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long policyId,
                      long long copyId) {
    // On false, admitPolicyQuery may already have sent a refusal reply, so no reply is begun here.
    if (!admitPolicyQuery(mgr, info, tag, replyId, policyId, copyId)) return false;
    mgr.begin(replyId, static_cast<long long>(info->requestHandle()), &info->socket, true);
    return true;
}
