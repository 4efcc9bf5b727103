// Steps every storage policy handler of this folder takes: reading its request, the zonera, the
// permission test on the policy and its refusal, and errors with catalogue texts.
#pragma once

#include <functional>
#include <string>

#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityNew.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

namespace policysteps {

// Rights on a storage policy (entity type 17).
inline constexpr int kViewRight = 4;
inline constexpr int kCreateRight = 225;
inline constexpr int kUpdateRight = 226;
inline constexpr int kDeleteRight = 227;
inline constexpr long long kPermissionDenied = 0x230006ed;

// Logs the request text at level 7 with its secrets masked and reads it into `request`. False, after
// logging why, when a value is longer than a request's values may be (refused before the text is logged),
// the parser is not ready or the text does not parse; nothing is answered then.
bool readRequest(EvArchMgrXML& handler, const char* tag, const std::string& xml, XJMessageBase& request);

// User, locale and option flag from the request header when the request has one; the logger's locale.
void readHeader(EvArchMgrXML& handler, xj::Object<TwEntities::ProcessingInstructionInfo>& header);

// The request's zonera id; 0 becomes 2, also in the request.
long long zoneraOf(xj::Object<TwEntities::ZoneraEntity>& zonera);

// Whether the handler's user holds `right` on the policy. With the fallback, and the media-agent setting
// on, the user's rights on the policy's media agents may stand in. On refusal `reason` says why.
bool holdsPolicyRight(EvArchMgrXML& handler, int right, long long policyId, bool mediaAgentFallback,
                      std::string& reason);

// A refused request: error 0x230006ed with the checker's text (logged), the response that `respond`
// writes (it rolls the transaction back), then the alert with condition 12 whose comment is catalogue text
// 0x41000018 with the policy name and the reason.
void refusePermission(EvArchMgrXML& handler, const char* tag, const std::string& reason,
                      const std::string& policyName, const std::function<void()>& respond);

// The requesting user gets the creator's rights on a new storage policy (created or cloned), written in
// the transaction in use. False, after logging why, when they cannot be written.
bool grantCreatorRights(EvArchMgrXML& handler, const char* tag, EvSecurityNew& security, long long policyId,
                        const std::string& policyName);

// The catalogue text of an id with its arguments, in a locale.
template <class... Args>
std::string catalogueText(unsigned long id, long long locale, const Args&... args) {
    char text[1025] = "";
    EvGetLocText(id, text, sizeof text, locale, args...);
    return text;
}

// The handler's error: the id and its catalogue text in the request's locale.
template <class... Args>
void setError(EvArchMgrXML& handler, long long id, const Args&... args) {
    handler.m_errorCode = id;
    handler.m_errorText = catalogueText(static_cast<unsigned long>(id), handler.m_localeId, args...);
}

}  // namespace policysteps
