// Gates of the binary queries beside the policy gate of QueryVisibility.h: a query about clients, and a
// query about a policy that begins its reply once admitted.
#pragma once

#include <set>

class EvArchMgr;
class EvVisibilityCheck;
class MessageInfo;

// The session must be open and the user must see every client the answer tells about. True to go on.
// A closed session gets no reply at all; a client the user may not see gets reply
// `replyId` holding only the error item kQueryNotVisible with the reason, begun and ended here.
bool admitClientQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId,
                      const std::set<long long>& clientIds);

// Whether a job list shows the user a job of the client; a job left out is logged at level 6 under `tag`.
bool jobClientVisible(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                      long long clientId);
// The same for a job known by its id; a job whose client cannot be read is left out.
bool jobVisibleByClient(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                        long long jobId);

// The policy gate of QueryVisibility.h, then the reply `replyId` begun on the request's socket. True when
// the reply is begun; the caller ends it.
bool beginPolicyReply(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long policyId,
                      long long copyId);
