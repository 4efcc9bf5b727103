// Operation 115 of the storage policy request: the policy record names the policy to clone and the new
// policy's name. The clone is the XML clone's worker: the new policy, its creator's rights and the audit
// record (0x54000008) commit together, in the request's transaction.
#include "configuration/ConfigurationRequest.h"

namespace configrequest {

StepEnd clonePolicy(PolicyRequest& request) {
    static constexpr const char* kTag = "EvArchMgr::setArchiveGroup";
    if (request.frame.cloneArchiveGroup(static_cast<int>(request.policyId()), request.policyName()))
        return StepEnd::kContinue;
    return stopWith(request, kTag, request.frame.m_errorText);
}

}  // namespace configrequest
