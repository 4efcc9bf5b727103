/*
 * Turns audit-record failures and failures after a commit into the handler's error state.
 * changeRecordWritten sets error 0x50000012 with its catalogue text. warnOnCommittedChange
 * rewrites the handler's current error into one of three warning forms.
 */
#include "core/ChangeRecord.h"

#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"

namespace {

constexpr long long kDatabaseError = kChangeRecordError;
// A warning whose step left no code of its own.
constexpr long long kStepFailed = 0x50000012;

}  // namespace

std::string changeRecordErrorText(long long localeId) {
    // The buffer starts empty, so an empty string comes back if the lookup writes nothing.
    char text[1025] = "";
    EvGetLocText(static_cast<unsigned long>(kChangeRecordError), text, sizeof text, localeId);
    return text;
}

bool changeRecordWritten(EvArchMgrXML& handler, int auditResult, const char* tag) {
    if (auditResult == 0) return true;
    handler.m_event.Error(tag, "The audit record of the change could not be written [%d].", auditResult);
    handler.m_errorCode = kDatabaseError;
    handler.m_errorText = changeRecordErrorText(handler.m_localeId);
    // A warning-only state is raised to an error; any other error type is left as it is.
    if (handler.m_errorType == EvArchMgrXML::kWarningOnly) handler.m_errorType = EvArchMgrXML::kErrorSet;
    return false;
}

void warnOnCommittedChange(EvArchMgrXML& handler, const std::string& done, CommittedWarning form,
                           const char* tag) {
    const long long code = handler.m_errorCode;
    std::string reason = handler.m_errorText;
    // An empty error text falls back on the catalogue text of the error code; with code 0 the
    // reason stays empty and the warning is just done.
    if (reason.empty() && code != 0) {
        char text[1025] = "";
        EvGetLocText(static_cast<unsigned long>(code), text, sizeof text, handler.m_localeId);
        reason = text;
    }
    const std::string warning = reason.empty() ? done : done + " " + reason;
    handler.m_event.Error(tag, "%s", warning.c_str());
    switch (form) {
        case CommittedWarning::kWarningField:
            // A second step that failed adds its reason to the first one's warning.
            handler.m_warningText = handler.m_warningText.rfind(done, 0) == 0 && !reason.empty()
                                        ? handler.m_warningText + " " + reason
                                        : warning;
            // A step that failed with no code still leaves a nonzero warning code.
            handler.m_warningCode = code != 0 ? code : kStepFailed;
            handler.m_errorCode = 0;
            handler.m_errorText.clear();
            handler.m_errorType = EvArchMgrXML::kNoError;
            break;
        case CommittedWarning::kWarningText:
            // Warning-text form clears the code, then shares the warning-status steps, which keep
            // the failed step's code.
            handler.m_errorCode = 0;
            [[fallthrough]];
        case CommittedWarning::kWarningStatus:
            handler.m_errorType = EvArchMgrXML::kWarningOnly;
            handler.m_errorText = warning;
            break;
    }
}
