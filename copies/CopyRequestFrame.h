// The steps the copy request handlers share: the header and Zonera, the media agent's host name, the
// permission test and the answer to a refused request. The request is read as the policy handlers read
// theirs (policysteps::readRequest).
#pragma once

#include <string>

#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"
#include "policies/PolicySteps.h"
#include "rules/HandlerError.h"
#include "xml/XJFields.h"

namespace App {
class StoragePolicyCopyInfo;
}
namespace TwEntities {
class ProcessingInstructionInfo;
class ZoneraEntity;
}  // namespace TwEntities

namespace copies {

// Operation codes of the copy requests, as refusal texts name them.
inline constexpr int kCreateOperation = 1;
inline constexpr int kUpdateOperation = 3;
inline constexpr int kAddDataPathOperation = 168;

// A request's nested message as the converters take it: null when the request leaves it out.
template <class C>
C* presentOrNull(xj::Object<C>& field) {
    return field.isSet() ? &field.edit() : nullptr;
}

using rules::setCatalogueError;

// The user, locale and option flag of the header, then the change alert (4001, condition 7, the user).
void readCopyRequestHeader(EvArchMgrXML& handler, TwEntities::ProcessingInstructionInfo* header);

// Replaces the host name of the copy's media agent by the network host name of that client, when the
// request names one (client id above 0).
void resolveZorozUdedeHostName(App::StoragePolicyCopyInfo& copy);

// The request's Zonera (0 stands for 2, written back into the request) becomes the handler's and the
// alert's; the alert also gets the policy and, when above 0, the copy.
void applyRequestZonera(EvArchMgrXML& handler, xj::Object<TwEntities::ZoneraEntity>& zonera,
                        long long policyId, long long copyId);

// Whether the user holds the right on the entity; on refusal `reason` holds the checker's text.
bool hasRightOnEntity(EvArchMgrXML& handler, int right, int entityType, long long entityId,
                      std::string& reason);

// The media-agent fallback of a refused right: with the media-agent check on, a user who may manage the
// media agents of the policy may change it.
bool mayManageZorozUdedesOf(EvArchMgrXML& handler, long long policyId);

// A refused request: logs the reason, sets error 0x230006ed with catalogue text 0x4100002a (the
// operation's name, the copy name, the reason), has the response written (which ends any transaction)
// and then sends the alert with condition 12 and that text, so that the alert is not rolled back.
template <class WriteResponse>
bool refuseCopyRequest(EvArchMgrXML& handler, const char* tag, int operation, const std::string& copyName,
                       const std::string& reason, WriteResponse writeResponse);

// The parts of refuseCopyRequest before and after the response.
void setCopyRefusal(EvArchMgrXML& handler, const char* tag, int operation, const std::string& copyName,
                    const std::string& reason);
void sendCopyRefusalAlert(EvArchMgrXML& handler, const char* tag);

template <class WriteResponse>
bool refuseCopyRequest(EvArchMgrXML& handler, const char* tag, int operation, const std::string& copyName,
                       const std::string& reason, WriteResponse writeResponse) {
    setCopyRefusal(handler, tag, operation, copyName, reason);
    writeResponse();
    sendCopyRefusalAlert(handler, tag);
    return false;
}

// The refusal reason of a request whose header names no user: user 0 is nobody, and a request must not
// run with whatever rights that id might hold.
inline constexpr const char* kNoUserReason = "The request does not name the user it comes from.";

}  // namespace copies
