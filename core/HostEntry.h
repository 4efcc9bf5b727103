// The library's entry points for the host program, found with dlsym by these unmangled names. Texts come
// back through a sink the host passes, so no memory crosses the boundary; no exception crosses it either.
#pragma once

#include <cstddef>
#include <span>

class MessageInfo;
struct XmlRequestHandler;
struct BinaryRequestHandler;
struct SessionRequestHandler;

extern "C" {

typedef void (*archmgr_sink)(void* context, const char* data, size_t size);

// Opens (creating when new) the database with every declared table. 0, or the database code.
int archmgr_open_database(const char* path, char* error, size_t errorSize);

// Runs an XML request against the EvArchMgrXML handler of that name and passes the response on.
// 0 with the handler's result in *handled; 1 for an unknown handler; -1 when the handler failed.
int archmgr_run_xml_request(const char* handler, const char* requestXml, archmgr_sink sink, void* context,
                            int* handled);

// The same for a handler that takes two numbers before its text (the others ignore them); *handled is 2
// for a handler that answers no result, 3 for one whose result is false in every case (its text alone
// says how it went).
int archmgr_run_xml_request_with_numbers(const char* handler, unsigned long first, unsigned long second,
                                         const char* requestXml, archmgr_sink sink, void* context,
                                         int* handled);

// Sends an XML-bodied message through EvArchMgr::HandleArchMgrXmlMsg and passes the text on as it is
// afterwards. The dispatcher's result (0 or -1), or -2 when it failed.
long long archmgr_handle_xml_message(MessageInfo* info, unsigned long long messageId, const char* xml,
                                     archmgr_sink sink, void* context);

// Calls the XML-bodied handler of that name that no message id reaches, and passes the text on as it is
// afterwards. The handler's result, -3 for an unknown name, or -2 when it failed; -1, with no text passed
// on, when the envelope names a user beyond those the handlers keep whole (envelopeUserFits).
long long archmgr_handle_named_xml_message(const char* handler, MessageInfo* info, const char* xml,
                                           archmgr_sink sink, void* context);

// Runs a binary request against the EvArchMgr handler of that name; the replies land on the envelope's
// socket. 0 with the handler's result in *result (true as 1); 1 for an unknown handler; -1 when the
// handler failed.
int archmgr_run_binary_message(const char* handler, MessageInfo* info, long long* result);

// Runs one call of the policy session: the handler of that name with the host's session object and the
// message (null for begin and end). 0 with the handler's result in *result; 1 for an unknown handler; -1
// when the handler failed.
int archmgr_run_session_message(const char* handler, void* session, MessageInfo* info, long long* result);

// Names the handlers the host can reach, one line each: "xml NAME", "message 0xID NAME", "binary NAME",
// "session NAME", and "unrouted NAME" for an XML-bodied handler sent by name.
void archmgr_list_handlers(archmgr_sink sink, void* context);

// The permission test of a change, as a change handler runs it. 1 allowed, 0 refused with the reason
// passed on, -1 when it failed.
int archmgr_check_permission(unsigned int userId, int permission, int entityType, long long entityId,
                             long long policyId, archmgr_sink sink, void* context);

// The same test as an XML change handler runs it, on a handler object inside its transaction, naming
// `operation` and the policy in a refusal. 1 allowed; 0 refused, the refusal alert sent and the response
// passed on; -1 when it failed.
int archmgr_check_change(const char* operation, unsigned int userId, int permission, int entityType,
                         long long entityId, long long policyId, archmgr_sink sink, void* context);

// Writes one audit record through a handler object's audit record: the operation for the user on the
// entity, with one parameter whose message takes `text`. The record's id, or -1 when none was written.
long long archmgr_write_audit(unsigned int userId, int operationId, int entityType, int entityId, int paramId,
                              const char* text);

// The configuration switches as the handlers read them, one "name value" line each.
void archmgr_print_settings(archmgr_sink sink, void* context);
}

// The work of archmgr_run_xml_request and archmgr_run_binary_message over a given table of handlers.
int runXmlRequest(std::span<const XmlRequestHandler> handlers, const char* handler, const char* requestXml,
                  archmgr_sink sink, void* context, int* handled, unsigned long first = 0,
                  unsigned long second = 0);
int runBinaryMessage(std::span<const BinaryRequestHandler> handlers, const char* handler, MessageInfo* info,
                     long long* result);
int runSessionMessage(std::span<const SessionRequestHandler> handlers, const char* handler, void* session,
                      MessageInfo* info, long long* result);
