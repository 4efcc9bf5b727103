/*
 * Exposes C-callable entry points that run named request handlers from registered tables, dispatch
 * XML messages, test change permissions, write audit records and print settings. Each exported
 * function runs its work through guardedEntry (or catchEverything) with its own entry name and a
 * fallback value such as -1 or -2. Handlers are found by exact name match, and a fresh EvArchMgr
 * or EvArchMgrXML object is built for every call and given the caller's user id. Text output goes
 * back through an optional sink callback together with the caller's context pointer.
 */
#include "core/HostEntry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/ArchMgrExport.h"
#include "core/DbSchema.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "core/RequestHandlers.h"
#include "core/RequestNumbers.h"
#include "core/XmlMsgRoutes.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "host/log/EvDebug.h"

namespace {

// A null sink means the caller wants no text. The length is passed explicitly, so embedded NUL
// bytes reach the sink and no terminator is promised.
void pass(archmgr_sink sink, void* context, const std::string& text) {
    if (sink) sink(context, text.data(), text.size());
}

}  // namespace

// Runs on the failure path of exported entries, so an exception thrown while logging is dropped
// rather than escaping this noexcept function.
void logEntryFailure(const char* entry, const std::string& what) noexcept {
    try {
        EvDebug().Error(entry, "Request failed: %s", what.c_str());
    } catch (...) {
    }
}

// Returns 0 when a handler with this exact name ran, 1 when none matched, and the guardedEntry
// fallback -1 otherwise. The handler may rewrite xml in place, and the sink receives the rewritten
// text.
int runXmlRequest(std::span<const XmlRequestHandler> handlers, const char* handler, const char* requestXml,
                  archmgr_sink sink, void* context, int* handled, unsigned long first, unsigned long second) {
    return guardedEntry("archmgr_run_xml_request", -1, [&] {
        for (const XmlRequestHandler& h : handlers) {
            // A null handler name skips every entry, so the loop falls through to return 1.
            if (!handler || std::strcmp(h.name, handler) != 0) continue;
            EvArchMgrXML object(0, nullptr);
            // A null request becomes an empty string, because constructing std::string from a null
            // pointer is undefined.
            std::string xml = requestXml ? requestXml : "";
            const XmlHandlerResult result = callXmlRequestHandler(h, object, xml, {first, second});
            // The handler's result goes to handled as an int, separate from the 0 that reports the
            // handler was found.
            if (handled) *handled = static_cast<int>(result);
            pass(sink, context, xml);
            return 0;
        }
        return 1;
    });
}

// Uses the same 0/1/-1 scheme as runXmlRequest. The handler's answer is written to result only
// when a match ran.
int runBinaryMessage(std::span<const BinaryRequestHandler> handlers, const char* handler, MessageInfo* info,
                     long long* result) {
    return guardedEntry("archmgr_run_binary_message", -1, [&] {
        for (const BinaryRequestHandler& h : handlers) {
            if (!handler || std::strcmp(h.name, handler) != 0) continue;
            EvArchMgr object;
            // The user id comes from info, or is 0 when info is null; the handler still receives
            // the possibly null info.
            object.setUserId(info ? info->userId : 0);
            const long long answer = h.handler(object, info);
            if (result) *result = answer;
            return 0;
        }
        return 1;
    });
}

// The session pointer is handed to the handler unchanged and is never read here.
int runSessionMessage(std::span<const SessionRequestHandler> handlers, const char* handler, void* session,
                      MessageInfo* info, long long* result) {
    return guardedEntry("archmgr_run_session_message", -1, [&] {
        for (const SessionRequestHandler& h : handlers) {
            if (!handler || std::strcmp(h.name, handler) != 0) continue;
            EvArchMgr object;
            object.setUserId(info ? info->userId : 0);
            const long long answer = h.handler(object, session, info);
            if (result) *result = answer;
            return 0;
        }
        return 1;
    });
}

extern "C" {

// error is filled only when rc is nonzero. If an exception is caught, rc becomes -1 and the
// exception text replaces any message.
ARCHMGR_EXPORT int archmgr_open_database(const char* path, char* error, size_t errorSize) {
    std::string text, what;
    int rc = -1;
    if (!catchEverything([&] { rc = archmgrOpenDatabase(path, &text); }, what)) {
        logEntryFailure("archmgr_open_database", what);
        rc = -1;
        text = what;
    }
    // A zero errorSize skips the copy, so errorSize - 1 cannot wrap around.
    if (rc != 0 && error && errorSize) {
        // Truncates to fit and then terminates explicitly. For example, errorSize 8 with "database
        // locked" leaves "databas" followed by NUL.
        std::strncpy(error, text.c_str(), errorSize - 1);
        error[errorSize - 1] = 0;
    }
    return rc;
}

ARCHMGR_EXPORT int archmgr_run_xml_request(const char* handler, const char* requestXml, archmgr_sink sink,
                                           void* context, int* handled) {
    return runXmlRequest(xmlRequestHandlers(), handler, requestXml, sink, context, handled);
}

ARCHMGR_EXPORT int archmgr_run_xml_request_with_numbers(const char* handler, unsigned long first,
                                                        unsigned long second, const char* requestXml,
                                                        archmgr_sink sink, void* context, int* handled) {
    // first and second reach the handler as its pair of numbers.
    return runXmlRequest(xmlRequestHandlers(), handler, requestXml, sink, context, handled, first, second);
}

ARCHMGR_EXPORT long long archmgr_handle_xml_message(MessageInfo* info, unsigned long long messageId,
                                                    const char* xml, archmgr_sink sink, void* context) {
    // The fallback -2 marks a caught failure. HandleArchMgrXmlMsg chooses the handler by
    // messageId, and the sink gets the possibly rewritten text.
    return guardedEntry("archmgr_handle_xml_message", -2LL, [&] {
        EvArchMgr object;
        object.setUserId(info ? info->userId : 0);
        std::string text = xml ? xml : "";
        const long long result = object.HandleArchMgrXmlMsg(info, 0, 0, 0, messageId, text);
        pass(sink, context, text);
        return result;
    });
}

ARCHMGR_EXPORT long long archmgr_handle_named_xml_message(const char* handler, MessageInfo* info,
                                                          const char* xml, archmgr_sink sink, void* context) {
    // Returns -3 when no unrouted handler has this name, -1 when envelopeUserFits rejects the
    // envelope, -2 from the fallback, and otherwise the handler's own result.
    return guardedEntry("archmgr_handle_named_xml_message", -2LL, [&] {
        for (const NamedXmlMsgHandler& h : unroutedXmlMsgHandlers()) {
            if (!handler || std::string(handler) != h.handlerName) continue;
            // The envelope is checked only after a name match, so an unknown name gives -3 even
            // when the envelope would not fit.
            if (!envelopeUserFits(info, "archmgr_handle_named_xml_message")) return -1LL;
            EvArchMgr object;
            object.setUserId(info ? info->userId : 0);
            std::string text = xml ? xml : "";
            const long long result = h.handler(object, info, text);
            pass(sink, context, text);
            return result;
        }
        return -3LL;
    });
}

ARCHMGR_EXPORT int archmgr_run_binary_message(const char* handler, MessageInfo* info, long long* result) {
    return runBinaryMessage(binaryRequestHandlers(), handler, info, result);
}

ARCHMGR_EXPORT int archmgr_run_session_message(const char* handler, void* session, MessageInfo* info,
                                               long long* result) {
    return runSessionMessage(sessionRequestHandlers(), handler, session, info, result);
}

ARCHMGR_EXPORT void archmgr_list_handlers(archmgr_sink sink, void* context) {
    // Prefixes each table's entries with its kind ("xml", "message", "unrouted", "binary",
    // "session"), one line per entry.
    guardedEntry("archmgr_list_handlers", [&] {
        for (const XmlRequestHandler& h : xmlRequestHandlers())
            pass(sink, context, std::string("xml ") + h.name + "\n");
        for (const XmlMsgRoute& r : xmlMsgRoutes()) {
            // Routes without a handler are left out of the listing.
            if (!r.handler) continue;
            char line[160];
            // snprintf truncates anything longer than the 160-byte buffer. For example, messageId
            // 31 with handlerName "Foo" prints "message 0x1f Foo".
            std::snprintf(line, sizeof line, "message 0x%llx %s\n",
                          static_cast<unsigned long long>(r.messageId), r.handlerName);
            pass(sink, context, line);
        }
        for (const NamedXmlMsgHandler& h : unroutedXmlMsgHandlers())
            pass(sink, context, std::string("unrouted ") + h.handlerName + "\n");
        for (const BinaryRequestHandler& h : binaryRequestHandlers())
            pass(sink, context, std::string("binary ") + h.name + "\n");
        for (const SessionRequestHandler& h : sessionRequestHandlers())
            pass(sink, context, std::string("session ") + h.name + "\n");
    });
}

ARCHMGR_EXPORT int archmgr_check_permission(unsigned int userId, int permission, int entityType,
                                            long long entityId, long long policyId, archmgr_sink sink,
                                            void* context) {
    // Returns 1 when allowed, 0 when denied, and -1 from the fallback. The reason is sent to the
    // sink in both the allowed and the denied case.
    return guardedEntry("archmgr_check_permission", -1, [&] {
        EvArchMgr object;
        std::string reason;
        const bool allowed =
            testChangePermission(object, 0, {userId, permission, entityType, entityId, 0, policyId}, reason);
        pass(sink, context, reason);
        return allowed ? 1 : 0;
    });
}

ARCHMGR_EXPORT int archmgr_check_change(const char* operation, unsigned int userId, int permission,
                                        int entityType, long long entityId, long long policyId,
                                        archmgr_sink sink, void* context) {
    // User, locale, change alert and policy are set up before the transaction starts. policyName
    // is resolved by policy id for the permission test.
    return guardedEntry("archmgr_check_change", -1, [&] {
        EvArchMgrXML object(0, nullptr);
        object.m_userId = userId;
        object.m_localeId = 0;
        startChangeAlert(object.m_alert, userId);
        object.m_alert.setStorPolicyId(policyId, nullptr);
        char policyName[1024] = "";
        object.m_external.getArchiveGroupName(static_cast<int>(policyId), policyName, nullptr, nullptr);
        std::string xml;
        // If the transaction cannot start, the object's response is dumped to the sink and -1 is
        // returned without testing permission.
        if (!object.startTransaction()) {
            object.dumpResponse(xml, nullptr);
            pass(sink, context, xml);
            return -1;
        }
        // The zone id is read from the object only after the transaction has started, whereas
        // archmgr_check_permission passes 0.
        const ChangePermission asked{userId, permission, entityType, entityId, object.m_zoneraId, policyId};
        // On denial the response XML goes to the sink and 0 is returned, without calling
        // finishTransaction.
        if (!testChangePermission(object, asked, operation, policyName, xml)) {
            pass(sink, context, xml);
            return 0;
        }
        // finishTransaction runs only when permission is granted, and no text reaches the sink in
        // that case.
        object.finishTransaction();
        return 1;
    });
}

ARCHMGR_EXPORT long long archmgr_write_audit(unsigned int userId, int operationId, int entityType,
                                             int entityId, int paramId, const char* text) {
    // The entity and the operation are set before the parameter is added, and guiAudit writes the
    // record before the new audit id is read. A nonzero status from either step returns -1.
    return guardedEntry("archmgr_write_audit", -1LL, [&]() -> long long {
        EvArchMgrXML object(0, nullptr);
        object.m_audit.SetEntityParam(static_cast<TwEntities::EntityType>(entityType), entityId);
        object.m_audit.setGUIAuditOperation(operationId, static_cast<std::int32_t>(userId));
        if (addAuditParam(object.m_audit, object.m_eventMessage, paramId, text ? text : "") != 0) return -1;
        if (object.m_audit.guiAudit(0) != 0) return -1;
        return object.m_audit.getLastAuditId();
    });
}

ARCHMGR_EXPORT void archmgr_print_settings(archmgr_sink sink, void* context) {
    guardedEntry("archmgr_print_settings", [&] {
        EvArchMgr object;
        // Each setting becomes a "name value" line, and boolean results print as 0 or 1 after
        // conversion to long long.
        auto line = [&](const char* name, long long value) {
            pass(sink, context, std::string(name) + " " + std::to_string(value) + "\n");
        };
        line("doMACheck", object.doMACheck());
        line("showHiddenArchiveGroups", object.showHiddenArchiveGroups());
        line("getMaxSubStoresToConfigure", object.getMaxSubStoresToConfigure());
        line("selectiveCopyModifyPeriod", object.selectiveCopyModifyPeriod());
        line("isAlwaysEnableEncryptionForNewCopies", object.isAlwaysEnableEncryptionForNewCopies());
    });
}
}
