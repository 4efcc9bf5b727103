/*
 * Turns the outcomes of a storage policy update into the handler's error code and text, checks a
 * name against the other policies, and supplies alert lines and time-zone type names. The error
 * setters only fill the handler's fields, so the caller's later response carries them.
 */
#include "core/PolicyUpdateSteps.h"

#include "Db/Tbl/archGroup.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "managers/ManagerResults.h"

using namespace requestframe;

void setPolicyUpdateError(EvArchMgrXML& handler, int code, const std::string& explanation,
                          const std::string& policyName, const char* tag) {
    // Each known manager code maps to its own error and keeps the manager's explanation as the
    // text. Any other code logs the policy's catalogue text and reports the policy name instead.
    switch (code) {
        case amresult::kDbError:
            setError(handler, 0x23000179, explanation);
            break;
        case amresult::kInvalidIncrementalPolicy:
            setError(handler, 0x23000172, explanation);
            break;
        case amresult::kPolicyNotFound:
            setError(handler, 0x23000177, explanation);
            break;
        case amresult::kInvalidLogPolicy:
            setError(handler, 0x23000f5e, explanation);
            break;
        default:
            handler.m_event.Error(tag, "%s", catalogueText(0x4100000e, 0, policyName).c_str());
            setError(handler, 0x230000b9, policyName);
    }
}

bool policyNameTaken(const std::string& name, int policyId) {
    ArchGroup clash(nullptr);
    clash.setIsolationType(4);
    // Leaving out the policy's own id lets a policy keep its current name.
    clash.setWhere("name = '%s' AND id <> %d ", name.c_str(), policyId);
    // 0 means a row was found. No row and a failed read both answer false, so only a read that
    // succeeded can report a clash.
    return getOneRow(&clash, false, -1, 0) == 0;
}

unsigned long mediaPasswordText(MediaPasswordRefusal refusal) {
    switch (refusal) {
        case MediaPasswordRefusal::kNotCompared:
            return 0x230013a9;
        case MediaPasswordRefusal::kNewNotDeciphered:
            return 0x230013a7;
        case MediaPasswordRefusal::kOldNotDeciphered:
            return 0x230013a8;
        case MediaPasswordRefusal::kNewNotEnciphered:
            return 0x230013aa;
        case MediaPasswordRefusal::kOldIncorrect:
            // A wrong old password has no text of its own here; it falls through to 0x23000125.
            break;
    }
    return 0x23000125;
}

void setMediaPasswordError(EvArchMgrXML& handler, MediaPasswordRefusal refusal) {
    handler.m_errorCode = 0x23000125;
    handler.m_errorText = catalogueText(mediaPasswordText(refusal), handler.m_localeId);
}

void appendAlertLine(EvAlertEx& alert, const std::string& text) {
    std::string& lines = alert.getMsgString();
    lines += text;
    // An empty text still adds a newline, making a blank line. A text that already ends in one
    // gets no second newline.
    if (text.empty() || text.back() != '\n') lines += '\n';
}

const char* timeZoneTypeName(unsigned long long type) {
    switch (type) {
        case 0:
            return "Keelhall TimeZone";
        case 1:
            return "Client TimeZone";
        case 2:
            return "Storage Policy TimeZone";
        default:
            return nullptr;
    }
}
