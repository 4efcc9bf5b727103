// Whether the log storage policy of subclients would change if they used a storage policy: a question
// the console asks before it moves them. It reads and changes nothing else.
#include <string>
#include <vector>

#include "Db/Proc/CheckLogPolicyWillChange.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "messages/App/CheckLogPolicyChangeReq.h"
#include "messages/App/CheckLogPolicyChangeResp.h"

using namespace requestframe;

namespace {

// Tag of the error logs and of the number refusal; the debug output line uses the full method name
// instead.
constexpr const char* kLogPolicyTag = "checkLogPolicyWillChange";
// The first code covers both an unreadable request and numbers that do not fit; the second is a
// failed database check.
constexpr long long kUnreadableRequest = 44023, kCheckFailed = 261;

// The catalogue text that explains each error code of the answer.
unsigned long logPolicyErrorText(long long code) { return code == kCheckFailed ? 0x50000012 : 0x230004a4; }

}  // namespace

// Reads the subclient ids, option and policy id, runs the procedure for one row and writes the
// answer back into xml; it returns false on every path, so the outcome travels only in the
// answer's error code.
bool EvArchMgrXML::checkLogPolicyWillChange(std::string& xml) {
    App::CheckLogPolicyChangeReq request;
    App::CheckLogPolicyChangeResp response;
    // The answer starts as success, and each failure path below overwrites the code.
    App::GenericResp& outcome = response.response.edit();
    outcome.errorCode.set(0);
    BoundedNumbers numbers;
    std::vector<int> subclients;
    if (!readRequest(*this, "EvArchMgrXML::checkLogPolicyWillChange", xml, request)) {
        m_event.Error(kLogPolicyTag, "The request cannot be read.");
        outcome.errorCode.set(kUnreadableRequest);
    } else {
        // Every id goes through the bounded reader, so a value that does not fit is only noted
        // here and is caught once by the ok check below.
        for (const App::SubclientIdItem& item : request.subclientIds.get())
            subclients.push_back(numbers.read(item.id, "subclientIds/id"));
        const int option = numbers.read(request.option, "option");
        const int policyId = numbers.read(request.storagePolicyId, "storagePolicyId");
        if (!numbers.ok()) {
            numbers.refuse(*this, kLogPolicyTag);
            outcome.errorCode.set(kUnreadableRequest);
            outcome.errorMessage.set(m_errorText);
        } else {
            CheckLogPolicyWillChange procedure(nullptr);
            // The subclient ids reach the procedure as one XML list text.
            const std::string list = subclientIdListXml(subclients);
            procedure.setValues(list.c_str(), option, policyId);
            // A non-zero return means the check failed, and the flag is then not read.
            if (getOneRow(&procedure, false, -1, 0) != 0) {
                m_event.Error(kLogPolicyTag, "Failed to check the log policy will get change or not.");
                outcome.errorCode.set(kCheckFailed);
            } else {
                // Only a value of exactly 1 counts as a change.
                response.logPolicyWillChange.set(procedure.getDataPtr()->o_isLogPolicyWillChange == 1);
            }
        }
    }
    // A number refusal has already set its own text, so the catalogue text is added only where
    // none is set; 261 gets one text and every other code the other.
    if (outcome.errorCode.get() != 0 && outcome.errorMessage.get().empty())
        outcome.errorMessage.set(catalogueText(logPolicyErrorText(outcome.errorCode.get()), m_localeId));
    response.serialize(xml);
    m_event.DebugLvl(7, "EvArchMgrXML::checkLogPolicyWillChange", "Output XML: [%s]", xml.c_str());
    return false;
}
