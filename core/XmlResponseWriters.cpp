/*
 * Builds XML responses from the error and warning state that the handlers gathered in
 * EvArchMgrXML. Each dump method first finishes the transaction, which commits or rolls back
 * depending on that state. It then fills the generic error part, sets the status where the
 * response has one, and serialises with writeResponse. The error state must therefore be final
 * before a dump is called. A failed serialisation leaves the output empty.
 */
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"
#include "messages/App/CreateStoragePolicyResp.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/App/GenericResp.h"

namespace {

// Only this warning code is also copied into the nested warningCode field; any other warning
// carries text only.
constexpr long long kPartialSuccessWarning = 64;

// Serialises into `out`, or logs and leaves `out` empty.
void writeResponse(const XJMessageBase& response, std::string& out, EvEvent& logger, const char* tag) {
    // Any non-zero result from serialize counts as a failure.
    if (response.serialize(out) != 0) {
        logger.Error(tag, "Serialization failed");
        out.clear();
    }
}

}  // namespace

// Stored text is preferred as it stands; otherwise the code is rendered in locale 0, unlike
// setErrorMessage, which uses m_localeId.
std::string EvArchMgrXML::errorTextForResponse() {
    if (!m_errorText.empty()) return m_errorText;
    // Only the error type is set: there is no message to render.
    if (m_errorCode == 0) return std::string();
    char text[1024] = "";
    m_event.evPrintf(static_cast<unsigned long>(m_errorCode), text, sizeof text, 0);
    return text;
}

// The warning text is rendered only once, so later dumps reuse it and keep any text a handler set.
void EvArchMgrXML::fillWarningText() {
    if (!m_warningText.empty()) return;
    char text[1024] = "";
    m_event.evPrintf(static_cast<unsigned long>(m_warningCode), text, sizeof text, 0);
    m_warningText = text;
}

void EvArchMgrXML::dumpResponse(std::string& out, App::GenericResp* response) {
    // This runs before any field is read, so the state it leaves, including after a failed commit,
    // is what the response reports.
    finishTransaction();
    App::GenericResp local;
    // With no response given, a local object is filled and discarded after serialising. Otherwise
    // the caller's object is filled in place and keeps the other fields it already holds.
    App::GenericResp& resp = response ? *response : local;
    // The code is always set: 0 on success, through the table's first row.
    resp.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
    if (m_errorCode != 0) resp.errorMessage.set(errorTextForResponse());
    if (m_warningCode != 0) {
        fillWarningText();
        resp.warningMessage.set(m_warningText);
    }
    writeResponse(resp, out, m_event, "EvArchMgrXML::dumpResponse");
}

void EvArchMgrXML::dumpGenericArchiveGroupResp(std::string& out) {
    finishTransaction();
    App::GenericArchiveGroupResp resp;
    App::GenericResp& nested = resp.genericResp.edit();
    // Any one of a code, a type or a text counts as an error. For example, code 0 with type
    // kNoError and text "x" gets type kErrorAtResponse, message "x" and errorCode 0. This keeps
    // the status from reporting no error next to a message.
    if (m_errorCode != 0 || m_errorType != kNoError || !m_errorText.empty()) {
        if (m_errorType == kNoError) m_errorType = kErrorAtResponse;
        nested.errorMessage.set(errorTextForResponse());
    }
    if (m_warningCode != 0) {
        fillWarningText();
        nested.warningMessage.set(m_warningText);
        if (m_warningCode == kPartialSuccessWarning) nested.warningCode.set(kPartialSuccessWarning);
    }
    nested.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
    // The status carries the error type, after the promotion above.
    resp.status.set(m_errorType);
    writeResponse(resp, out, m_event, "EvArchMgrXML::dumpGenericArchiveGroupResp");
}

// There are no warnings here: only the error part and the status are filled.
void EvArchMgrXML::dumpCreateArchiveGroupResp(App::CreateStoragePolicyResp& response, std::string& out) {
    finishTransaction();
    App::GenericResp& nested = response.genericResp.edit();
    if (m_errorCode != 0 || m_errorType != kNoError || !m_errorText.empty()) {
        if (m_errorType == kNoError) m_errorType = kErrorAtResponse;
        nested.errorMessage.set(errorTextForResponse());
    }
    nested.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
    response.status.set(m_errorType);
    writeResponse(response, out, m_event, "EvArchMgrXML::dumpCreateArchiveGroupResp");
}

void EvArchMgrXML::dumpCreateArchiveGroupCopyResp(App::CreateStoragePolicyCopyResp& response,
                                                  std::string& out) {
    finishTransaction();
    App::GenericResp& nested = response.genericResp.edit();
    // Unlike the other dumps, the error type plays no part here, and no status or warning is
    // written.
    if (m_errorCode != 0 || !m_errorText.empty()) nested.errorMessage.set(errorTextForResponse());
    nested.errorCode.set(getErrorCodesForXMLResp(static_cast<int>(m_errorCode)));
    writeResponse(response, out, m_event, "EvArchMgrXML::dumpCreateArchiveGroupCopyResp");
}
