// The encryption keys of copies: adjusting them and reading them. Both need every right on the zonera,
// the right reading the keys needs; neither logs its request or its answer.
#include <string>

#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "operations/KeyRequests.h"
#include "core/RequestNumbers.h"
#include "host/security/EvSecurityNew.h"
#include "managers/AMEncryption.h"
#include "messages/App/EncKeys.h"

using namespace requestframe;

namespace {

// Tests whether the request's user holds every right on the zonera. On refusal it sets the
// handler's error code to kPermissionDenied and its text to the security layer's UTF-8 message,
// and logs that text under the caller's tag, so callers only check the result.
bool holdsEveryZoneraRight(EvArchMgrXML& handler, const char* tag) {
    EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
    if (security.hasUserAllPermissionsOnZonera(static_cast<unsigned int>(handler.m_userId))) return true;
    handler.m_errorCode = kPermissionDenied;
    handler.m_errorText = security.getUTF8ErrorMessage();
    handler.m_event.Error(tag, "%s", handler.m_errorText.c_str());
    return false;
}

}  // namespace

// Any error set along the way makes the result false: an unreadable request, a copyId that does
// not fit, a denied right or a failed adjustment. The answer never carries a body.
bool EvArchMgrXML::onMsgAdjustEncKeys(std::string& xml) {
    static constexpr const char* kTag = "onMsgAdjustEncKeys";
    App::AdjustEncKeysReq request;
    if (!readKeyRequest(*this, kTag, xml, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    readHeader(*this, request.header);
    BoundedNumbers numbers;
    const int copyId = numbers.read(request.copyId, "copyId");
    if (!numbers.ok()) numbers.refuse(*this, kTag);
    if (numbers.ok() && holdsEveryZoneraRight(*this, kTag)) {
        // A nonzero code from the encryption manager is the failure; it becomes the handler's
        // message and error code.
        if (int rc = AMEncryption().adjustEncKeys(copyId)) {
            m_event.Error(kTag, "Error: Failed to adjust encryption keys. ErrorCode [%d]", rc);
            setEvMessageAndCodeFromErrorCode(SetEventMsgArgs().setErrorCode(rc));
        }
    }
    dumpResponse(xml, nullptr);
    return m_errorCode == 0;
}

bool EvArchMgrXML::onMsgGetEncKeys(std::string& xml) {
    static constexpr const char* kTag = "onMsgGetEncKeys";
    App::GetEncKeysReq request;
    App::GetEncKeysResp response;
    // An unreadable request skips all work but still reaches the answer below, which reports
    // whatever error code is then set.
    if (!readKeyRequest(*this, kTag, xml, request)) {
    } else {
        readHeader(*this, request.header);
        if (holdsEveryZoneraRight(*this, kTag)) {
            if (int rc = AMEncryption().getEncKeys(request, response)) {
                m_event.Error(kTag, "Error: Failed to get encryption keys. ErrorCode [%d]", rc);
                setEvMessageAndCodeFromErrorCode(SetEventMsgArgs().setErrorCode(rc));
                // A failed read answers no keys at all, not the part read before the failure.
                response.keys.edit().clear();
            }
        }
    }
    if (m_errorCode != 0) {
        response.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
        response.errorMessage.set(getErrorString());
    }
    // On failure the answer is emptied and false returned, whatever the error code.
    if (response.serialize(xml) != 0) {
        m_event.Error(kTag, "Error: Failed to serialize xml response");
        xml.clear();
        return false;
    }
    return m_errorCode == 0;
}
