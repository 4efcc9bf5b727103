/*
 * Implements the shared steps of the copy request handlers declared in the header.
 * readCopyRequestHeader, applyRequestZonera and resolveZorozUdedeHostName fill the handler, its
 * change alert and the request from the header, the Zonera and the media agent. hasRightOnEntity
 * and mayManageZorozUdedesOf answer permission questions for the handler's user. setCopyRefusal
 * and sendCopyRefusalAlert are the halves of refuseCopyRequest: the error code and text go on the
 * handler before the response is written, and the alert is sent after it.
 */
#include "copies/CopyRequestFrame.h"

#include "core/EvArchMgrXML.h"
#include "core/support/ChangeAlert.h"
#include "host/clients/TWClient.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "host/services/DBOperationNames.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/ZoneraEntity.h"

namespace copies {

namespace {

// A request that gives Zonera 0 is treated as Zonera 2.
constexpr long long kDefaultZonera = 2;
constexpr long long kPermissionRefused = 0x230006ed;
// Catalogue text that takes three arguments: the operation's name, the copy name and the refusal
// reason.
constexpr unsigned long kRefusalText = 0x4100002a;

}  // namespace

void readCopyRequestHeader(EvArchMgrXML& handler, TwEntities::ProcessingInstructionInfo* header) {
    handler.setProcessingInfoFromReq(header);
    // The header is read first because the alert is started with handler.m_userId, which the
    // header supplies.
    startChangeAlert(handler.m_alert, handler.m_userId);
}

void resolveZorozUdedeHostName(App::StoragePolicyCopyInfo& copy) {
    const long long clientId = copy.zorozUdede.get().clientId.get();
    // A client id of 0 or below leaves the request's client name as it was.
    if (clientId <= 0) return;
    // The name is the lookup's whatever it answers: a client the host does not know has no host name.
    std::string hostName;
    TWClient(0LL, clientId).getNetworkHostname(hostName, nullptr);
    copy.zorozUdede.edit().clientName.set(hostName);
}

void applyRequestZonera(EvArchMgrXML& handler, xj::Object<TwEntities::ZoneraEntity>& zonera,
                        long long policyId, long long copyId) {
    long long zoneraId = zonera.get().zoneraId.get();
    // The default is also written back into the request, so later steps that read the request see
    // 2 and not 0.
    if (zoneraId == 0) {
        zoneraId = kDefaultZonera;
        zonera.edit().zoneraId.set(zoneraId);
    }
    handler.m_zoneraId = zoneraId;
    handler.m_alert.setZoneraId(zoneraId, nullptr);
    handler.m_alert.setStorPolicyId(policyId, nullptr);
    // With a copy id of 0 or below, setCopyId is not called and the alert carries only the Zonera
    // and the policy.
    if (copyId > 0) handler.m_alert.setCopyId(static_cast<unsigned long long>(copyId));
}

bool hasRightOnEntity(EvArchMgrXML& handler, int right, int entityType, long long entityId,
                      std::string& reason) {
    EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, right, static_cast<unsigned int>(handler.m_userId),
                                          entityType, entityId);
    // The reason is cleared when the right is held, so text from an earlier refusal does not
    // survive a call that succeeds.
    reason = allowed ? std::string() : security.getUTF8ErrorMessage();
    return allowed;
}

bool mayManageZorozUdedesOf(EvArchMgrXML& handler, long long policyId) {
    // With the media-agent check off, the answer is false and the rights checker is not consulted.
    if (!handler.doMACheck()) return false;
    EvSecurityCheck rights(handler.m_localeId);
    return rights.canManageZorozUdedeForSP(static_cast<unsigned long long>(handler.m_userId),
                                           static_cast<unsigned long long>(handler.m_zoneraId),
                                           static_cast<unsigned long long>(policyId));
}

void setCopyRefusal(EvArchMgrXML& handler, const char* tag, int operation, const std::string& copyName,
                    const std::string& reason) {
    handler.m_event.Error(tag, "%s", reason.c_str());
    char text[1024] = "";
    // The text is cut to the 1024-byte buffer; getDBOperationName turns codes such as 1, 3 or 168
    // into the operation's name.
    EvGetLocText(kRefusalText, text, sizeof text, handler.m_localeId, getDBOperationName(operation), copyName,
                 reason);
    handler.m_errorCode = kPermissionRefused;
    handler.m_errorText = text;
}

void sendCopyRefusalAlert(EvArchMgrXML& handler, const char* tag) {
    // A failed send is only logged: the refusal already stored on the handler and written in the
    // response stays as it is.
    if (sendRefusalAlert(handler.m_alert, handler.m_errorText) != 0)
        handler.m_event.Error(tag, "The refusal alert could not be sent.");
}

}  // namespace copies
