/*
 * Holds steps that the storage-policy request handlers share: reading and checking an XML request,
 * settling the zonera, testing rights, and refusing with an error, a response and an alert in that
 * order. It also checks that every copy named anywhere in a request belongs to the policy around
 * it, and filters query answers by client visibility. Refusing steps mostly set the handler's
 * m_errorCode and m_errorText and log under the caller's tag. The copy checks walk each message
 * through its class description, so they work on any request class without knowing its fields.
 */
#include "core/RequestFrame.h"

#include <cstring>
#include <optional>
#include <vector>

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/DataPathReach.h"
#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "core/StoredNames.h"
#include "core/support/ChangeAlert.h"
#include "core/util/XmlSecrets.h"
#include "host/clients/TWClient.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "host/security/EvVisibilityCheck.h"
#include "host/services/DBOperationNames.h"
#include "managers/JMAppMgr.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "queries/QueryVisibility.h"
#include "xml/XJClassDesc.h"
#include "xml/XMLDecoder.h"

namespace requestframe {

// The steps run in a fixed order: value-size check, masking, logging, decoder setup, then parsing.
// Any failure returns false, with the reason copied to `why` when given. Only the masked text is
// ever logged, while the raw xml is what gets parsed.
bool readRequest(EvArchMgrXML& handler, const char* tag, const std::string& xml, XJMessageBase& request,
                 std::string* why, const RequestLogging& logging) {
    std::string reason;
    // Every failure path returns through this, so `why` receives `reason` as it stands at that
    // point.
    auto refuse = [&] {
        if (why) *why = reason;
        return false;
    };
    // Before the text is masked, logged or parsed: each of those costs a multiple of a huge value's size.
    if (XMLDecoder::checkValues(xml, &reason) != 0) {
        handler.m_event.Error(tag, "The request of %zu bytes is refused: %s", xml.size(), reason.c_str());
        return refuse();
    }
    const std::string shown = maskXmlSecrets(xml);
    if (logging.logInput) handler.m_event.DebugLvl(7, tag, "Input XML: [%s]", shown.c_str());
    XMLDecoder decoder;
    if (decoder.initialize() != 0) {
        handler.m_event.Error(tag, "Error while Initializing XMLDecoder Object.");
        // A decoder that cannot be set up reports a catalogue text in the handler's locale, since
        // the decoder gives no reason of its own here.
        reason = catalogueText(0x23000451, handler.m_localeId);
        return refuse();
    }
    if (decoder.unSerialize(&request, xml, &reason) != 0) {
        // The two log texts differ only by the blank after the full stop, which the caller
        // chooses.
        if (logging.blankAfterFullStop)
            handler.m_event.Error(tag, "Unserialize Failed. Input XML[%s]", shown.c_str());
        else
            handler.m_event.Error(tag, "Unserialize Failed.Input XML[%s]", shown.c_str());
        handler.m_event.Error(tag, "The request cannot be read: %s", reason.c_str());
        return refuse();
    }
    return true;
}

void readHeader(EvArchMgrXML& handler, xj::Object<TwEntities::ProcessingInstructionInfo>& header) {
    // An unset header goes on as null rather than as an empty object.
    TwEntities::ProcessingInstructionInfo* info = header.isSet() ? &header.edit() : nullptr;
    handler.setProcessingInfoFromReq(info);
}

long long zoneraOf(xj::Object<TwEntities::ZoneraEntity>& zonera) {
    // A zero id is overwritten in the request itself, so every later reader of that zonera sees 2
    // as well.
    if (zonera.get().zoneraId.get() == 0) zonera.edit().zoneraId.set(2);
    return zonera.get().zoneraId.get();
}

bool holdsPolicyRight(EvArchMgrXML& handler, int right, long long policyId, bool mediaAgentFallback,
                      std::string& reason) {
    const auto user = static_cast<unsigned int>(handler.m_userId);
    // With the fallback, the shared test may also allow the change through media-agent rights on
    // the same policy. The policy serves as both the entity and the policy of that test. Without
    // the fallback only the entity permission counts.
    if (mediaAgentFallback)
        return testChangePermission(handler, handler.m_localeId,
                                    ChangePermission{user, right, TwEntities::kStoragePolicyEntity, policyId,
                                                     handler.m_zoneraId, policyId},
                                    reason);
    EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, right, user, TwEntities::kStoragePolicyEntity, policyId);
    reason = allowed ? std::string() : security.getUTF8ErrorMessage();
    return allowed;
}

void refusePermission(EvArchMgrXML& handler, const char* tag, const std::string& reason, long long policyId,
                      const std::string& givenName, const std::function<void()>& respond) {
    handler.m_event.Error(tag, "%s", reason.c_str());
    // The code and the checker's reason are set before respond runs, so the response carries them.
    handler.m_errorCode = kPermissionDenied;
    handler.m_errorText = reason;
    respond();
    // Read once the response has rolled back whatever the request wrote: the policy as it stands.
    const std::string policyName = storedPolicyName(policyId, givenName);
    // After the response's rollback, so that the alert is not undone with the refused work.
    if (sendRefusalAlert(handler.m_alert,
                         catalogueText(0x41000018, handler.m_localeId, policyName, reason)) != 0)
        handler.m_event.Error(tag, "The refusal alert could not be sent.");
}

bool grantCreatorRights(EvArchMgrXML& handler, const char* tag, EvSecurityNew& security, long long policyId,
                        const std::string& policyName) {
    // A zero return means the rights were granted. The grant runs inside the handler's transaction
    // and receives the doMACheck setting.
    if (security.setStoragePolicyCreatorPermissions(static_cast<unsigned int>(handler.m_userId),
                                                    static_cast<int>(policyId), handler.doMACheck(),
                                                    handler.m_tran) == 0)
        return true;
    // A failed grant is only logged here; the caller's use of the false answer decides what the
    // request does.
    handler.m_event.Error(
        tag, "Failed to set creator permissions for storage policy [ID - %lu, Name - %s] to the user [%lu].",
        static_cast<unsigned long>(policyId), policyName.c_str(),
        static_cast<unsigned long>(handler.m_userId));
    return false;
}

namespace {

constexpr unsigned long kCopyRefusalText = 0x4100002a;

}  // namespace

void readCopyRequestHeader(EvArchMgrXML& handler, TwEntities::ProcessingInstructionInfo* header) {
    handler.setProcessingInfoFromReq(header);
    // The change alert is started for the handler's user here, so later steps of the copy request
    // add to it.
    startChangeAlert(handler.m_alert, handler.m_userId);
}

void resolveZorozUdedeHostName(App::StoragePolicyCopyInfo& copy) {
    const long long clientId = copy.zorozUdede.get().clientId.get();
    // A zero or negative client id leaves the copy's client name as the request gave it.
    if (clientId <= 0) return;
    // The name is the lookup's whatever it answers: a client the host does not know has no host name.
    std::string hostName;
    TWClient(0LL, clientId).getNetworkHostname(hostName, nullptr);
    copy.zorozUdede.edit().clientName.set(hostName);
}

void applyRequestZonera(EvArchMgrXML& handler, xj::Object<TwEntities::ZoneraEntity>& zonera,
                        long long policyId, long long copyId) {
    // zoneraOf may write 2 into the request. The same id then goes to both the handler and the
    // alert, so they cannot differ.
    const long long zoneraId = zoneraOf(zonera);
    handler.m_zoneraId = zoneraId;
    handler.m_alert.setZoneraId(zoneraId, nullptr);
    handler.m_alert.setStorPolicyId(policyId, nullptr);
    // A copy id of zero or less leaves the alert's copy unset.
    if (copyId > 0) handler.m_alert.setCopyId(static_cast<unsigned long long>(copyId));
}

bool hasRightOnEntity(EvArchMgrXML& handler, int right, int entityType, long long entityId,
                      std::string& reason) {
    EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, right, static_cast<unsigned int>(handler.m_userId),
                                          entityType, entityId);
    reason = allowed ? std::string() : security.getUTF8ErrorMessage();
    return allowed;
}

bool mayManageZorozUdedesOf(EvArchMgrXML& handler, long long policyId) {
    // Without the media-agent check there is no fallback, so the answer is false with no lookup.
    if (!handler.doMACheck()) return false;
    EvSecurityCheck rights(handler.m_localeId);
    return rights.canManageZorozUdedeForSP(static_cast<unsigned long long>(handler.m_userId),
                                           static_cast<unsigned long long>(handler.m_zoneraId),
                                           static_cast<unsigned long long>(policyId));
}

namespace {

constexpr int kChangeCopyRight = 226;

}  // namespace

bool copyBelongsToPolicy(long long copyId, long long policyId, std::string& reason) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    // An id beyond the column's range names no copy; it is not cut to one that exists.
    const std::optional<int> id = boundedNumber<int>(copyId);
    copy.setWhere("id = %d", id.value_or(0));
    // An id that does not fit is given 100 without a read, and 100 is handled the same as a row
    // that was not found.
    const int rc = id ? getOneRow(&copy, false, -1, 0) : 100;
    if (rc == 0 && copy.getDataPtr()->archGroupId == policyId) return true;
    // A copy of another policy and a missing copy get the same text; only a failed read names the
    // database error. Example: copy 7 of policy 3, checked against policy 5, gives "Storage policy
    // copy [7] is not a copy of storage policy [5]."
    reason =
        rc == 0 || rc == 100
            ? "Storage policy copy [" + std::to_string(copyId) + "] is not a copy of storage policy [" +
                  std::to_string(policyId) + "]."
            : "Storage policy copy [" + std::to_string(copyId) + "] cannot be read: " + copy.getErrorStr(rc);
    return false;
}

bool newCopyNamesNoCopy(long long namedCopyId, std::string& reason) {
    const std::optional<int> id = boundedNumber<int>(namedCopyId);
    // An id that is zero, negative or beyond int's range passes without a read.
    if (!id || *id <= 0) return true;
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", *id);
    const int rc = getOneRow(&copy, false, -1, 0);
    // 100 means no row, so the id is free. A found row or a failed read refuses.
    if (rc == 100) return true;
    reason = rc == 0 ? "A request that creates a storage policy copy names storage policy copy [" +
                           std::to_string(namedCopyId) + "] as the new copy."
                     : "Storage policy copy [" + std::to_string(namedCopyId) +
                           "] cannot be read: " + copy.getErrorStr(rc);
    return false;
}

namespace {

// The field of that name when it is an integer the message holds.
const xj::Int64* setInteger(const XJMessageBase& message, const char* name) {
    // The first Int64 field of that name decides the answer. If it is unset the answer is null,
    // without looking at any other field.
    for (const xj::FieldDesc& field : message.classDesc()) {
        if (field.kind != xj::FieldKind::Int64 || std::strcmp(field.name, name) != 0) continue;
        const auto* number = static_cast<const xj::Int64*>(field.locateIn(message));
        return number->isSet() ? number : nullptr;
    }
    return nullptr;
}

// The id a message names: its own integer of that name, else that of its object `objectName`; 0 for none.
long long idNamedBy(const XJMessageBase& message, const char* idName, const char* objectName) {
    if (const xj::Int64* own = setInteger(message, idName)) return own->get();
    for (const xj::FieldDesc& field : message.classDesc()) {
        if (field.kind != xj::FieldKind::Object || std::strcmp(field.name, objectName) != 0) continue;
        const void* member = field.locateIn(message);
        // Only the first element of the object field is read, and an empty one yields 0.
        if (field.nestedCount(member) == 0) return 0;
        const xj::Int64* nested = setInteger(field.nestedAt(member, 0), idName);
        return nested ? nested->get() : 0;
    }
    return 0;
}

// The storage policy a message names: its own policy id, else that of its storage policy; 0 for none.
long long policyNamedBy(const XJMessageBase& message) {
    return idNamedBy(message, "storagePolicyId", "storagePolicy");
}

}  // namespace

bool copyOfAnotherPolicy(long long copyId, long long policyId, std::string& reason) {
    // On every path that returns true, `reason` already holds the text that copyBelongsToPolicy
    // set here.
    if (copyBelongsToPolicy(copyId, policyId, reason)) return false;
    const std::optional<int> copy = boundedNumber<int>(copyId);
    const std::optional<int> policy = boundedNumber<int>(policyId);
    // An id beyond int's range counts as naming another policy's copy, with no read.
    if (!copy || !policy) return true;
    ArchGroupCopy copies(nullptr);
    copies.setIsolationType(4);
    copies.setWhere("id = %d", *copy);
    // A missing or unreadable copy does not count as another policy's, so it does not refuse here.
    if (getOneRow(&copies, false, -1, 0) != 0) return false;
    ArchGroup policies(nullptr);
    policies.setIsolationType(4);
    policies.setWhere("id = %d", *policy);
    // The policy must also exist. A copy checked against a policy with no row therefore passes.
    return getOneRow(&policies, false, -1, 0) == 0;
}

int sendForeignCopyAlert(EvAlertEx& alert, long long policyId, long long copyId, const std::string& reason) {
    // The alert is aimed at the offending policy and copy before the reason goes out.
    alert.setStorPolicyId(policyId, nullptr);
    alert.setCopyId(static_cast<unsigned long long>(copyId));
    return sendRefusalAlert(alert, reason);
}

namespace {

// Whether the message's class has an object field of that name, set or not.
bool hasObjectField(const XJMessageBase& message, const char* name) {
    for (const xj::FieldDesc& field : message.classDesc())
        if (field.kind == xj::FieldKind::Object && std::strcmp(field.name, name) == 0) return true;
    return false;
}

// Whether a data path change item (a message of a class that holds a data path) names only the copies
// around it, their SILO copies and their data paths: the copy it names itself, and its data path. Around no
// existing copy (a copy still to be made) it may name neither. If not, `reason` says why and `badCopy` is
// the copy around.
bool dataPathItemWithin(const XJMessageBase& item, const std::vector<long long>& around, std::string& reason,
                        long long& badCopy) {
    if (!hasObjectField(item, "dataPath")) return true;
    const long long named = idNamedBy(item, "copyId", "copy");
    const long long dataPathId = idNamedBy(item, "dataPathId", "dataPath");
    // A data path item that names neither a copy nor a data path has nothing to check.
    if (named <= 0 && dataPathId <= 0) return true;
    // With no copies around, the check runs once with copy 0. The first copy whose DataPathReach
    // gives a reason ends the loop and is reported.
    for (long long copy : around.empty() ? std::vector<long long>{0} : around) {
        reason = DataPathReach(copy, nullptr).refusalOf(named, dataPathId);
        if (!reason.empty()) {
            badCopy = copy;
            return false;
        }
    }
    return true;
}

// Depth-first: each copy named within the reach of a policy (the message that names it and what that
// message holds) must be a copy of that policy, and each data path change item within the reach of copies
// must name only those copies and their data paths.
bool copiesBelong(const XJMessageBase& message, long long policyId, const std::vector<long long>& around,
                  std::string& reason, long long& badCopy, long long& badPolicy) {
    // A message that names its own policy, directly or through its storagePolicy object, sets the
    // policy for itself and everything nested in it.
    if (const long long named = policyNamedBy(message); named > 0) policyId = named;
    // Only copyOfAnotherPolicy's true answer refuses, so a missing copy, or one named before any
    // policy is in reach, passes here. Example: with policy 3 in reach, a copyId 7 that belongs to
    // policy 5 sets badCopy 7 and badPolicy 3.
    if (const xj::Int64* copy = setInteger(message, "copyId");
        copy && copy->get() > 0 && policyId > 0 && copyOfAnotherPolicy(copy->get(), policyId, reason)) {
        badCopy = copy->get();
        badPolicy = policyId;
        return false;
    }
    // `within` is a fresh copy of the list, so a copy named here reaches the messages nested in
    // this one but not its siblings.
    std::vector<long long> within = around;
    if (const long long named = idNamedBy(message, "copyId", "copy"); named > 0) within.push_back(named);
    for (const xj::FieldDesc& field : message.classDesc()) {
        if (!field.isNested()) continue;
        const void* member = field.locateIn(message);
        for (std::size_t i = 0, n = field.nestedCount(member); i < n; ++i)
            if (!copiesBelong(field.nestedAt(member, i), policyId, within, reason, badCopy, badPolicy))
                return false;
    }
    // This runs after the nested messages, and against the copies around this message rather than
    // those it names itself. dataPathItemWithin checks the copy it names on its own.
    if (dataPathItemWithin(message, around, reason, badCopy)) return true;
    badPolicy = policyId;
    return false;
}

}  // namespace

bool namedCopiesBelong(const XJMessageBase& request, std::string& reason, long long* copyId,
                       long long* policyId) {
    long long badCopy = 0, badPolicy = 0;
    // The walk starts with no policy and no copies around it.
    const bool belong = copiesBelong(request, 0, {}, reason, badCopy, badPolicy);
    // Both ids are written even on success, as 0.
    if (copyId) *copyId = badCopy;
    if (policyId) *policyId = badPolicy;
    return belong;
}

bool mayChangeCopy(EvArchMgrXML& handler, long long policyId, long long copyId, std::string& reason) {
    // Membership is checked first, and its reason is kept when it fails. After that, either the
    // right to change the copy or, with the media-agent check on, the policy's media-agent rights
    // will do.
    if (!copyBelongsToPolicy(copyId, policyId, reason)) return false;
    return hasRightOnEntity(handler, kChangeCopyRight, TwEntities::kStoragePolicyCopyEntity, copyId,
                            reason) ||
           mayManageZorozUdedesOf(handler, policyId);
}

void setCopyRefusal(EvArchMgrXML& handler, const char* tag, int operation, long long copyId,
                    const std::string& givenName, const std::string& reason) {
    // The copy's stored name is read first. The localized text then takes the operation's name,
    // that copy name and the reason, in a 1024-byte buffer.
    const std::string copyName = storedCopyName(copyId, givenName);
    handler.m_event.Error(tag, "%s", reason.c_str());
    char text[1024] = "";
    EvGetLocText(kCopyRefusalText, text, sizeof text, handler.m_localeId, getDBOperationName(operation),
                 copyName, reason);
    handler.m_errorCode = kPermissionDenied;
    handler.m_errorText = text;
}

void sendCopyRefusalAlert(EvArchMgrXML& handler, const char* tag) {
    // Sends whatever text the handler's error holds, so setCopyRefusal must run first.
    if (sendRefusalAlert(handler.m_alert, handler.m_errorText) != 0)
        handler.m_event.Error(tag, "The refusal alert could not be sent.");
}

bool admitClientQuery(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId,
                      const std::set<long long>& clientIds) {
    // A closed session returns false without this function sending a reply.
    if (!QueryVisibility(*info).sessionIsOpen(tag)) return false;
    const long long handle = static_cast<long long>(info->requestHandle());
    EvVisibilityCheck visibility(handle);
    // Clients are checked in ascending id order, since std::set is sorted. The first client the
    // user cannot see gets a full error reply (begin, addError, end) and ends the check.
    for (long long client : clientIds) {
        if (visibility.canSeeClient(info->userId, static_cast<unsigned long long>(client))) continue;
        const std::string refusal = visibility.getResponseString();
        EvDebug().Error(tag, "%s", refusal.c_str());
        mgr.begin(replyId, handle, &info->socket, true);
        mgr.addError(kQueryNotVisible, refusal.c_str());
        mgr.end(0);
        return false;
    }
    return true;
}

bool jobClientVisible(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                      long long clientId) {
    // Each call asks the visibility check again; ClientSight's form keeps the answers instead.
    if (visibility.canSeeClient(userId, static_cast<unsigned long long>(clientId))) return true;
    EvDebug().DebugLvl(6, tag, "user [%d] doesn't have visibility on Client id [%lu].",
                       static_cast<int>(userId), static_cast<unsigned long>(clientId));
    return false;
}

bool ClientSight::canSee(long long clientId) {
    // An administrator sees every client; a failed read of that is asked again client by client.
    if (!m_seesAll) m_seesAll = m_visibility.canSeeAll(m_userId, 0);
    if (*m_seesAll) return true;
    // Each client is asked once. try_emplace adds the entry, only a new entry is filled with the
    // answer, and later calls read the stored one.
    auto [known, added] = m_clients.try_emplace(clientId);
    if (added) known->second = m_visibility.canSeeClient(m_userId, static_cast<unsigned long long>(clientId));
    return known->second;
}

bool jobClientVisible(ClientSight& sight, const char* tag, unsigned long long userId, long long clientId) {
    if (sight.canSee(clientId)) return true;
    EvDebug().DebugLvl(6, tag, "user [%d] doesn't have visibility on Client id [%lu].",
                       static_cast<int>(userId), static_cast<unsigned long>(clientId));
    return false;
}

bool jobVisibleByClient(EvVisibilityCheck& visibility, const char* tag, unsigned long long userId,
                        long long jobId) {
    long long clientId = 0;
    // A job whose client cannot be looked up counts as not visible, and no line is logged for it.
    return JMAppMgr().getClientOfJob(jobId, clientId) == 0 &&
           jobClientVisible(visibility, tag, userId, clientId);
}

bool beginPolicyReply(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, long long policyId,
                      long long copyId) {
    // The reply is begun only once admitPolicyQuery admits the request, so a refusal leaves
    // nothing begun by this function.
    if (!admitPolicyQuery(mgr, info, tag, replyId, policyId, copyId)) return false;
    mgr.begin(replyId, static_cast<long long>(info->requestHandle()), &info->socket, true);
    return true;
}

}  // namespace requestframe
