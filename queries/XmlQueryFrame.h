// The frame of the XML-bodied queries: ready the message library and parse the request, then write the
// response over the request text. Each failure is logged under the handler's tag with the class named.
#pragma once

#include <set>
#include <string>

class EvEvent;
class MessageInfo;
class XJMessageBase;

namespace xmlquery {

// 0 when the library is ready, `xml` parses into `request` and every number of the request fits 32 bits
// (but the fields `wholeNumbers` names by their path, kept in 64 bits). Otherwise the library's or the
// parser's code, logged as "Error [%d] return from <what>.", with `errorText` the catalogue text
// 0x23000451 (no library) or 0x23000452 (no parse, with the parser's reason, which is logged too) in the
// logger's locale; or kRequestNumberOutOfRange with its text naming the first number that does not fit; or
// 0x230006ed with the reason when a copy named with a storage policy is not that policy's.
int readRequest(XJMessageBase& request, const std::string& xml, EvEvent& log, const char* tag,
                const char* requestClass, std::string& errorText,
                const std::set<std::string>& wholeNumbers = {});

// Serialises `response` into `xml`; on failure logs it and leaves `xml` empty. True when written.
bool writeResponse(const XJMessageBase& response, std::string& xml, EvEvent& log, const char* tag,
                   const char* responseClass);

// Whether the requester's console session is open; when not, `refusal` holds why (the catalogue text
// 0x41000004 with the session id), logged under the tag.
bool sessionIsOpen(const MessageInfo& info, const char* tag, std::string& refusal);
// Whether the requester may see the storage policy; when not, `refusal` holds why, logged under the tag.
bool canSeePolicy(const MessageInfo& info, const char* tag, long long policyId, std::string& refusal);
// The same for the policy of a copy (a copy that does not exist names no policy to hide).
bool canSeeCopy(const MessageInfo& info, const char* tag, long long copyId, std::string& refusal);

}  // namespace xmlquery
