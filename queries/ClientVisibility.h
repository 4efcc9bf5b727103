// The gate of a query about clients rather than a storage policy: the session must be open and the user
// must see every client the answer tells about.
#pragma once

#include <set>

class EvArchMgr;
class MessageInfo;

// True to go on. A closed session gets no reply at all; a client the user may not see gets reply
// `replyId` holding only the error item kQueryNotVisible with the reason, begun and ended here.
bool admitClientQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId,
                      const std::set<long long>& clientIds);
