// The request handlers the host can call by name: XML requests of EvArchMgrXML and binary requests of
// EvArchMgr. A handler is listed from the moment it is built.
#pragma once

#include <span>
#include <string>
#include <type_traits>

#include "core/EvArchMgrXML.h"
#include "core/RequestNumbers.h"

class EvArchMgr;
class MessageInfo;

// The two numbers that a handler of the numbered form takes before its text (0 when the host names none).
struct XmlRequestNumbers {
    unsigned long first = 0;
    unsigned long second = 0;
};

// What a handler answered besides its text. kAnswerOnly: a handler whose result is false in every case (a
// yes/no check answers "no" in its text, not by failing), so that only its text says how it went.
enum class XmlHandlerResult { kFalse = 0, kTrue = 1, kNone = 2, kAnswerOnly = 3 };

// A handler of the common form, {"onMsgX", &EvArchMgrXML::onMsgX}; or of another form (two numbers before
// the text, or no result), adapted: {"onMsgX", nullptr, &xmlCall<&EvArchMgrXML::onMsgX>}.
struct XmlRequestHandler {
    const char* name;
    bool (EvArchMgrXML::*handler)(std::string& xml);
    XmlHandlerResult (*adapted)(EvArchMgrXML& mgr, std::string& xml,
                                const XmlRequestNumbers& numbers) = nullptr;
};

// Adapts a handler `void onMsgX(std::string&)` or `bool onMsgX(unsigned long, unsigned long, std::string&)`.
template <auto Handler>
XmlHandlerResult xmlCall(EvArchMgrXML& mgr, std::string& xml, const XmlRequestNumbers& numbers) {
    if constexpr (std::is_invocable_r_v<bool, decltype(Handler), EvArchMgrXML&, unsigned long, unsigned long,
                                        std::string&>) {
        return (mgr.*Handler)(numbers.first, numbers.second, xml) ? XmlHandlerResult::kTrue
                                                                  : XmlHandlerResult::kFalse;
    } else {
        (mgr.*Handler)(xml);
        return XmlHandlerResult::kNone;
    }
}

// Adapts a handler whose result is false in every case:
// {"onMsgX", nullptr, &answerOnly<&EvArchMgrXML::onMsgX>}.
template <auto Handler>
XmlHandlerResult answerOnly(EvArchMgrXML& mgr, std::string& xml, const XmlRequestNumbers&) {
    (mgr.*Handler)(xml);
    return XmlHandlerResult::kAnswerOnly;
}

// Runs the handler of the row, whatever its form.
inline XmlHandlerResult callXmlRequestHandler(const XmlRequestHandler& row, EvArchMgrXML& mgr,
                                              std::string& xml, const XmlRequestNumbers& numbers = {}) {
    if (row.adapted) return row.adapted(mgr, xml, numbers);
    return (mgr.*row.handler)(xml) ? XmlHandlerResult::kTrue : XmlHandlerResult::kFalse;
}

// A binary handler answers with the result its kind gives (true, a count of records, -1 for a failed
// list); the row carries it as a number.
struct BinaryRequestHandler {
    const char* name;
    long long (*handler)(EvArchMgr& mgr, MessageInfo* info);
};

// Adapts a member handler, whatever its result type, to a row: {"onMsgX", &binaryCall<&EvArchMgr::onMsgX>}.
template <auto Handler>
long long binaryCall(EvArchMgr& mgr, MessageInfo* info) {
    // Every number record within 32 bits before any handler reads one, so that none is read cut.
    if (!recordNumbersFit(mgr, info, "EvArchMgr::binaryRequest")) return 0;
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
    if constexpr (std::is_invocable_v<decltype(Handler), EvArchMgr&, void*, MessageInfo*>) {
        if (!recordNumbersFit(mgr, info, "EvArchMgr::sessionRequest")) return 0;
        return static_cast<long long>((mgr.*Handler)(session, info));
    } else if constexpr (std::is_invocable_v<decltype(Handler), EvArchMgr&, void*>)
        return static_cast<long long>((mgr.*Handler)(session));
    else if (!recordNumbersFit(mgr, info, "EvArchMgr::sessionRequest"))
        return 0;
    else
        return static_cast<long long>((mgr.*Handler)(info));
}

std::span<const XmlRequestHandler> xmlRequestHandlers();
std::span<const BinaryRequestHandler> binaryRequestHandlers();
std::span<const SessionRequestHandler> sessionRequestHandlers();
