/*
 * Implements the shared steps declared in PolicySteps.h. Each step takes the handler and writes
 * its logs, error fields and alert through it. A request handler calls them one after another, as
 * onMsgReassociateArchiveGroup does: read the request and header, take the zonera, test the right
 * and, on refusal, answer and alert.
 */
#include "policies/PolicySteps.h"

#include "core/PermissionTest.h"
#include "core/support/ChangeAlert.h"
#include "core/util/XmlSecrets.h"
#include "host/security/EvSecurityNew.h"
#include "xml/XMLDecoder.h"

namespace policysteps {

bool readRequest(EvArchMgrXML& handler, const char* tag, const std::string& xml, XJMessageBase& request) {
    // Before the text is masked, logged or parsed: each of those costs a multiple of a huge value's size.
    if (std::string reason; XMLDecoder::checkValues(xml, &reason) != 0) {
        // Only the size of a refused request is logged, never its text.
        handler.m_event.Error(tag, "The request of %zu bytes is refused: %s", xml.size(), reason.c_str());
        return false;
    }
    // Only the masked copy is logged, here and on a parse failure, while the parser gets the raw
    // text.
    const std::string shown = maskXmlSecrets(xml);
    handler.m_event.DebugLvl(7, tag, "Input XML: [%s]", shown.c_str());
    XMLDecoder decoder;
    if (decoder.initialize() != 0) {
        handler.m_event.Error(tag, "Error while Initializing XMLDecoder Object.");
        return false;
    }
    std::string why;
    if (decoder.unSerialize(&request, xml, &why) != 0) {
        handler.m_event.Error(tag, "Unserialize Failed.Input XML[%s]", shown.c_str());
        handler.m_event.Error(tag, "The request cannot be read: %s", why.c_str());
        return false;
    }
    return true;
}

void readHeader(EvArchMgrXML& handler, xj::Object<TwEntities::ProcessingInstructionInfo>& header) {
    // A request without a header passes null to setProcessingInfoFromReq.
    TwEntities::ProcessingInstructionInfo* info = header.isSet() ? &header.edit() : nullptr;
    handler.setProcessingInfoFromReq(info);
}

long long zoneraOf(xj::Object<TwEntities::ZoneraEntity>& zonera) {
    if (zonera.get().zoneraId.get() == 0) zonera.edit().zoneraId.set(2);
    return zonera.get().zoneraId.get();
}

bool holdsPolicyRight(EvArchMgrXML& handler, int right, long long policyId, bool mediaAgentFallback,
                      std::string& reason) {
    const auto user = static_cast<unsigned int>(handler.m_userId);
    // With the fallback, the shared testChangePermission is used, with policyId in both id fields.
    // Without it, EvSecurityNew checks the right on the policy alone, and its UTF-8 error message
    // becomes the reason.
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

void refusePermission(EvArchMgrXML& handler, const char* tag, const std::string& reason,
                      const std::string& policyName, const std::function<void()>& respond) {
    handler.m_event.Error(tag, "%s", reason.c_str());
    handler.m_errorCode = kPermissionDenied;
    handler.m_errorText = reason;
    respond();
    // After the response's rollback, so that the alert is not undone with the refused work.
    if (sendRefusalAlert(handler.m_alert,
                         catalogueText(0x41000018, handler.m_localeId, policyName, reason)) != 0)
        handler.m_event.Error(tag, "The refusal alert could not be sent.");
}

bool grantCreatorRights(EvArchMgrXML& handler, const char* tag, EvSecurityNew& security, long long policyId,
                        const std::string& policyName) {
    // Any nonzero result counts as failure and is only logged here; the caller decides what
    // follows.
    if (security.setStoragePolicyCreatorPermissions(static_cast<unsigned int>(handler.m_userId),
                                                    static_cast<int>(policyId), handler.doMACheck(),
                                                    handler.m_tran) == 0)
        return true;
    handler.m_event.Error(
        tag, "Failed to set creator permissions for storage policy [ID - %lu, Name - %s] to the user [%lu].",
        static_cast<unsigned long>(policyId), policyName.c_str(),
        static_cast<unsigned long>(handler.m_userId));
    return false;
}

}  // namespace policysteps
