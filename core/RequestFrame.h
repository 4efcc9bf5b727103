// The steps every request handler folder takes: reading the request and logging it masked, the header,
// the zonera, the rights tests with the media-agent rule, the answer to a refused request, errors with
// their catalogue texts, and the gates of the binary queries.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "core/EvArchMgrXML.h"
#include "core/RequestNumbers.h"
#include "core/support/ChangeAlert.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityNew.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJFields.h"
#include "xml/XJMessage.h"

class EvArchMgr;
class EvVisibilityCheck;
class MessageInfo;
namespace App {
class StoragePolicyCopyInfo;
}

namespace requestframe {

// Rights on a storage policy (entity type 17).
inline constexpr int kViewRight = 4;
inline constexpr int kCreateRight = 225;
inline constexpr int kUpdateRight = 226;
inline constexpr int kDeleteRight = 227;
inline constexpr long long kPermissionDenied = 0x230006ed;

// Operation codes of the copy requests, as refusal texts name them.
inline constexpr int kCreateOperation = 1;
inline constexpr int kUpdateOperation = 3;
inline constexpr int kAddDataPathOperation = 168;

// The refusal reason of a request whose header names no user: user 0 is nobody, and a request must not
// run with whatever rights that id might hold.
inline constexpr const char* kNoUserReason = "The request does not name the user it comes from.";

// ---- Reading the request ----

// How a handler logs its request: most log its text (masked) at level 7 before reading it, a few log no
// input; each logs the masked text of a request that does not parse, in one of two wordings.
struct RequestLogging {
    bool logInput = true;
    bool blankAfterFullStop = false;  // "Unserialize Failed. Input XML[%s]" instead of "Failed.Input"
};
inline constexpr RequestLogging kNoInputLog{false, false};

// Logs the request text at level 7 with its secrets masked (as `logging` says) and reads it into
// `request`. False, after logging why (and telling it in `why` when given), when a value is longer than a
// request's values may be (refused before the text is logged), the parser is not ready or the text does not
// parse; nothing is answered then.
bool readRequest(EvArchMgrXML& handler, const char* tag, const std::string& xml, XJMessageBase& request,
                 std::string* why = nullptr, const RequestLogging& logging = {});

// User, locale and option flag from the request header when the request has one; the logger's locale.
void readHeader(EvArchMgrXML& handler, xj::Object<TwEntities::ProcessingInstructionInfo>& header);

// The header as readHeader reads it, then the change alert (4001, condition 7, the user).
void readCopyRequestHeader(EvArchMgrXML& handler, TwEntities::ProcessingInstructionInfo* header);

// A request's nested message as the converters take it: null when the request leaves it out.
template <class C>
C* presentOrNull(xj::Object<C>& field) {
    return field.isSet() ? &field.edit() : nullptr;
}

// The request's zonera id; 0 becomes 2, also in the request.
long long zoneraOf(xj::Object<TwEntities::ZoneraEntity>& zonera);

// The request's zonera (as zoneraOf reads it) becomes the handler's and the alert's; the alert also gets
// the policy and, when above 0, the copy.
void applyRequestZonera(EvArchMgrXML& handler, xj::Object<TwEntities::ZoneraEntity>& zonera,
                        long long policyId, long long copyId);

// The opening of a change request on one copy (`request.copy`): read and logged masked, its header, its
// numbers in range, the change alert started and the zonera applied for the copy and its policy. False
// when the request cannot be read (nothing is answered) or a number does not fit (`answer` has answered).
template <class Request, class Answer>
bool openCopyChange(EvArchMgrXML& handler, const char* tag, const std::string& xml, Request& request,
                    Answer answer) {
    if (!readRequest(handler, tag, xml, request)) return false;
    readHeader(handler, request.header);
    if (!requestNumbersFit(handler, tag, request)) {
        answer();
        return false;
    }
    startChangeAlert(handler.m_alert, handler.m_userId);
    const auto& copy = request.copy.get();
    applyRequestZonera(handler, request.zonera, copy.storagePolicyId.get(), copy.copyId.get());
    return true;
}

// Replaces the host name of the copy's media agent by the network host name of that client, when the
// request names one (client id above 0).
void resolveZorozUdedeHostName(App::StoragePolicyCopyInfo& copy);

// ---- Rights ----

// Whether the handler's user holds `right` on the policy. With the fallback, and the media-agent setting
// on, the user's rights on the policy's media agents may stand in. On refusal `reason` says why.
bool holdsPolicyRight(EvArchMgrXML& handler, int right, long long policyId, bool mediaAgentFallback,
                      std::string& reason);

// Whether the user holds the right on the entity; on refusal `reason` holds the checker's text.
bool hasRightOnEntity(EvArchMgrXML& handler, int right, int entityType, long long entityId,
                      std::string& reason);

// The media-agent fallback of a refused right: with the media-agent check on, a user who may manage the
// media agents of the policy may change it.
bool mayManageZorozUdedesOf(EvArchMgrXML& handler, long long policyId);

// Whether the user may change the copy: right 226 on the copy (entity type 18), or the media-agent fallback
// on its policy. The copy must be one of the policy the request names, since the fallback is decided on
// that policy: a copy of another policy must not ride on it. On refusal `reason` says why.
bool mayChangeCopy(EvArchMgrXML& handler, long long policyId, long long copyId, std::string& reason);

// Whether the copy's row names the policy; if not (or unreadable), `reason` says so.
bool copyBelongsToPolicy(long long copyId, long long policyId, std::string& reason);

// Whether the copy and the policy both exist and the copy is one of another policy; `reason` says so. A
// copy or policy that does not exist is left to the handler, which answers it as unknown (and tests its
// rights on the policy named, which only an administrator holds on one that does not exist).
bool copyOfAnotherPolicy(long long copyId, long long policyId, std::string& reason);

// The refusal alert (condition 12, the reason as comment) of a request that names a copy of another policy,
// on the policy named and that copy. 0 or the send's code.
int sendForeignCopyAlert(EvAlertEx& alert, long long policyId, long long copyId, const std::string& reason);

// Whether every copy that the request names with a storage policy is a copy of that policy. A copy id above
// 0 goes with the policy id of the message that holds it, else of that message's storage policy object,
// else of the nearest enclosing message that names one. A copy or policy that does not exist is left to the
// handler, which answers it as unknown. A data path change item (a message holding a data path) may name,
// by its own copy and its data path, only the copies named around it (by the messages enclosing it) or their
// SILO copies and their data paths; around no existing copy (one still to be made) it may name neither, and
// a data path that does not exist is refused too. When not, `reason` says which is not, and the ids of that
// copy and policy are given where asked.
bool namedCopiesBelong(const XJMessageBase& request, std::string& reason, long long* copyId = nullptr,
                       long long* policyId = nullptr);

// Whether the copy that a creation request makes (its copy description's own copy) names no existing copy:
// the copy it makes has no id yet, and an existing copy's id there would let the request's data path items
// name that copy and its paths. If it names one, or it cannot be read, `reason` says so.
bool newCopyNamesNoCopy(long long namedCopyId, std::string& reason);

// The requesting user gets the creator's rights on a new storage policy (created or cloned), written in
// the transaction in use. False, after logging why, when they cannot be written.
bool grantCreatorRights(EvArchMgrXML& handler, const char* tag, EvSecurityNew& security, long long policyId,
                        const std::string& policyName);

// ---- Errors and refusals ----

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

// A refused policy request: error 0x230006ed with the checker's text (logged), the response that
// `respond` writes (it rolls the transaction back), then the alert with condition 12 whose comment is
// catalogue text 0x41000018 with the policy's name and the reason. The policy is named as it is stored,
// read by `policyId`; the name the request gives (`givenName`) only when the id names no row.
void refusePermission(EvArchMgrXML& handler, const char* tag, const std::string& reason, long long policyId,
                      const std::string& givenName, const std::function<void()>& respond);

// A refused copy request: logs the reason, sets error 0x230006ed with catalogue text 0x4100002a (the
// operation's name, the copy's name, the reason), has the response written (which ends any transaction)
// and then sends the alert with condition 12 and that text, so that the alert is not rolled back. The copy
// is named as it is stored, read by `copyId`; the name the request gives only when the id names no row.
template <class WriteResponse>
bool refuseCopyRequest(EvArchMgrXML& handler, const char* tag, int operation, long long copyId,
                       const std::string& givenName, const std::string& reason, WriteResponse writeResponse);

// The parts of refuseCopyRequest before and after the response.
void setCopyRefusal(EvArchMgrXML& handler, const char* tag, int operation, long long copyId,
                    const std::string& givenName, const std::string& reason);
void sendCopyRefusalAlert(EvArchMgrXML& handler, const char* tag);

template <class WriteResponse>
bool refuseCopyRequest(EvArchMgrXML& handler, const char* tag, int operation, long long copyId,
                       const std::string& givenName, const std::string& reason, WriteResponse writeResponse) {
    setCopyRefusal(handler, tag, operation, copyId, givenName, reason);
    writeResponse();
    sendCopyRefusalAlert(handler, tag);
    return false;
}

// ---- Gates of the binary queries (beside the policy gate of queries/QueryVisibility.h) ----

// The session must be open and the user must see every client the answer tells about. True to go on.
// A closed session gets no reply at all; a client the user may not see gets reply
// `replyId` holding only the error item kQueryNotVisible with the reason, begun and ended here.
bool admitClientQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId,
                      const std::set<long long>& clientIds);

// Whether a job list shows the user a job of the client; a job left out is logged at level 6 under `tag`.
bool jobClientVisible(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                      long long clientId);

// Whose jobs a list of thousands shows the user: the answer of `visibility` for each client, asked once
// per client of the request, and once for all of them for an administrator.
class ClientSight {
  public:
    ClientSight(EvVisibilityCheck& visibility, unsigned long long userId)
        : m_visibility(visibility), m_userId(userId) {}
    bool canSee(long long clientId);

  private:
    EvVisibilityCheck& m_visibility;
    unsigned long long m_userId;
    std::optional<bool> m_seesAll;
    std::unordered_map<long long, bool> m_clients;
};
// jobClientVisible for a list that asks through a ClientSight.
bool jobClientVisible(ClientSight& sight, const char* tag, unsigned long long userId, long long clientId);
// The same for a job known by its id; a job whose client cannot be read is left out.
bool jobVisibleByClient(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                        long long jobId);

// The policy gate of queries/QueryVisibility.h, then the reply `replyId` begun on the request's socket.
// True when the reply is begun; the caller ends it.
bool beginPolicyReply(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long policyId,
                      long long copyId);

}  // namespace requestframe
