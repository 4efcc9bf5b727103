// The routing of XML-bodied messages: every message id the console sends, the EvArchMgr member that
// answers it, and its request class. Every row of the library's table has its handler; an id that no row
// holds is treated as unknown.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class EvArchMgr;
class MessageInfo;

struct XmlMsgRoute {
    uint64_t messageId;
    const char* handlerName;
    const char* requestClass;
    bool (*handler)(EvArchMgr& mgr, MessageInfo* info, std::string& xml);
};

// The library's table, in ascending id order.
std::span<const XmlMsgRoute> xmlMsgRoutes();

// Calls the handler of the id's row, if the table has one with a handler; then -1 when the text is empty,
// else 0. The handler's own result plays no part. A message whose envelope names a user beyond those the
// handlers keep whole (envelopeUserFits) reaches no handler: its text is emptied.
long long dispatchXmlMsg(std::span<const XmlMsgRoute> routes, EvArchMgr& mgr, MessageInfo* info,
                         uint64_t messageId, std::string& xml);

// Adapts a member handler to a row.
template <bool (EvArchMgr::*Handler)(MessageInfo*, std::string&)>
bool routeTo(EvArchMgr& mgr, MessageInfo* info, std::string& xml) {
    return (mgr.*Handler)(info, xml);
}

// XML-bodied handlers that no message id reaches: the host calls them by name. Each answers with its
// own result (for onMsgPerformCIOperations the error code of its answer, 0 on success).
struct NamedXmlMsgHandler {
    const char* handlerName;
    const char* requestClass;
    long long (*handler)(EvArchMgr& mgr, MessageInfo* info, std::string& xml);
};
std::span<const NamedXmlMsgHandler> unroutedXmlMsgHandlers();
