// The order of a storage policy's copies by XML request: the pairs of the request through the shared
// worker, the generic response, and the alert of a change or a refusal.
#include <string>
#include <vector>

#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/RequestNumbers.h"
#include "core/support/ChangeAlert.h"
#include "messages/App/ChangeStoragePolicyCopyPrecedenceReq.h"
#include "operations/CopyPrecedence.h"

using namespace requestframe;

// Answers a request to change the order of a storage policy's copies. It parses and bounds the
// request, starts the user's change alert, applies the request's zonera, and puts the policy's
// stored name on the alert. It then hands the copy and precedence pairs to applyCopyPrecedence.
// Unchanged and applied both answer true, and only an applied change sends the alert with the
// result's comment. A refusal answers permission denied with a text naming the policy and sends
// that text as the refusal alert; any other outcome takes the result's code and text.
bool EvArchMgrXML::onMsgSetArchiveGroupCopyPrecedence(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgSetArchiveGroupCopyPrecedence";
    App::ChangeStoragePolicyCopyPrecedenceReq request;
    if (!readRequest(*this, kTag, xml, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    // The header is read before the numbers are bounded, so its user and locale are set for the
    // refusal text.
    readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    startChangeAlert(m_alert, m_userId);
    const long long policyId = request.storagePolicy.get().storagePolicyId.get();
    applyRequestZonera(*this, request.zonera, policyId, 0);
    m_alert.setStorPolicyId(
        policyId, storedPolicyName(policyId, request.storagePolicy.get().storagePolicyName.get()).c_str());

    std::vector<operations::PrecedencePair> pairs;
    for (const App::StoragePolicyCopyPrecedence& item : request.precedences.get())
        pairs.push_back({static_cast<unsigned long long>(item.copy.get().copyId.get()),
                         static_cast<unsigned long long>(item.precedence.get())});
    const operations::PrecedenceResult result = operations::applyCopyPrecedence(
        static_cast<unsigned long long>(m_userId), m_localeId, policyId, pairs);

    switch (result.outcome) {
        case operations::PrecedenceOutcome::kUnchanged:
            dumpResponse(xml, nullptr);
            return true;
        case operations::PrecedenceOutcome::kApplied:
            dumpResponse(xml, nullptr);
            // The comment is added after the response is written, so it goes only into the alert.
            m_alert.getMsgString() += result.comment;
            if (sendChangeAlert(m_alert) != 0)
                m_event.Error(kTag, "The alert of the change could not be sent.");
            return true;
        case operations::PrecedenceOutcome::kRefused: {
            // snprintf cuts the text to 1023 characters; the same text is both the answer and the
            // refusal alert.
            char text[1024] = "";
            std::snprintf(text, sizeof text, "Copy Precedence update for Storage Policy [%s] denied.\n\n%s\n",
                          result.policyName.c_str(), result.errorText.c_str());
            m_errorCode = kPermissionDenied;
            m_errorText = text;
            dumpResponse(xml, nullptr);
            if (sendRefusalAlert(m_alert, text) != 0)
                m_event.Error(kTag, "The refusal alert could not be sent.");
            return false;
        }
        default:
            m_errorCode = result.errorCode;
            m_errorText = result.errorText;
            dumpResponse(xml, nullptr);
            return false;
    }
}
