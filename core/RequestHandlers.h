// The request handlers the host can call by name: XML requests of EvArchMgrXML and binary requests of
// EvArchMgr. A handler is listed from the moment it is built.
#pragma once

#include <span>
#include <string>
#include <type_traits>

class EvArchMgr;
class EvArchMgrXML;
class MessageInfo;

struct XmlRequestHandler {
    const char* name;
    bool (EvArchMgrXML::*handler)(std::string& xml);
};

// A binary handler answers with the result its kind gives (true, a count of records, -1 for a failed
// list); the row carries it as a number.
struct BinaryRequestHandler {
    const char* name;
    long long (*handler)(EvArchMgr& mgr, MessageInfo* info);
};

// Adapts a member handler, whatever its result type, to a row: {"onMsgX", &binaryCall<&EvArchMgr::onMsgX>}.
template <auto Handler>
long long binaryCall(EvArchMgr& mgr, MessageInfo* info) {
    return static_cast<long long>((mgr.*Handler)(info));
}

// A handler of the console's policy session: the host's session object and the message. Begin and end take
// only the session object, lock only the message.
struct SessionRequestHandler {
    const char* name;
    long long (*handler)(EvArchMgr& mgr, void* session, MessageInfo* info);
};

// Adapts a session member to a row: {"onMsgX", &sessionCall<&EvArchMgr::onMsgX>}.
template <auto Handler>
long long sessionCall(EvArchMgr& mgr, void* session, MessageInfo* info) {
    if constexpr (std::is_invocable_v<decltype(Handler), EvArchMgr&, void*, MessageInfo*>)
        return static_cast<long long>((mgr.*Handler)(session, info));
    else if constexpr (std::is_invocable_v<decltype(Handler), EvArchMgr&, void*>)
        return static_cast<long long>((mgr.*Handler)(session));
    else
        return static_cast<long long>((mgr.*Handler)(info));
}

std::span<const XmlRequestHandler> xmlRequestHandlers();
std::span<const BinaryRequestHandler> binaryRequestHandlers();
std::span<const SessionRequestHandler> sessionRequestHandlers();
