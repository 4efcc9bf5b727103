// Who may read what through the console's queries. Every query first asks that the request's console
// session is open; a query about a storage policy or one of its copies then answers only a user who may
// see that policy, so a user without rights on a policy gets none of its data.
#pragma once

#include <string>

class EvArchMgr;
class MessageInfo;

class QueryVisibility {
  public:
    explicit QueryVisibility(const MessageInfo& info);

    // False when the console session is closed or unknown, after logging message 0x41000004 (with the
    // session id) at Error under `tag`.
    bool sessionIsOpen(const char* tag) const;
    // Administrators see every policy; anyone else a policy on which they hold a right.
    bool canSeePolicy(long long policyId);
    // A copy is seen through the policy it belongs to; a copy that does not exist hides nothing.
    bool canSeeCopy(long long copyId);

    // Why the last check refused.
    const std::string& refusal() const { return m_refusal; }

  private:
    const MessageInfo& m_info;
    std::string m_refusal;
};

// Message id of the error item that answers a query about a policy the user may not see.
constexpr unsigned long kQueryNotVisible = 0x230006ed;

// The gate of a query about one storage policy and, when copyId is not 0, one copy: true to go on. A
// closed session gets no reply at all; a policy or copy the user may not see gets reply `replyId` holding
// only the error item kQueryNotVisible with the reason, begun and ended here.
bool admitPolicyQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long policyId,
                      long long copyId);

// The same gate for a query about one copy, seen through its policy.
bool admitCopyQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long copyId);
