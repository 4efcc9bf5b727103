#include "copies/CopyCreation.h"

#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"

namespace copies {

CopyCreation::CopyCreation(EvArchMgrXML& handler, App::CreateStoragePolicyCopyReq& request,
                           App::CreateStoragePolicyCopyResp& response)
    : m_handler(handler), m_request(request), m_response(response), m_copy(&request.copyInfo.edit()) {}

bool CopyCreation::prepare() {
    return checkRequest() && applyCopyRules() && startArguments() && prepareTaskAndSettings() &&
           prepareDataPath();
}

bool CopyCreation::run() {
    if (!prepare() || !createCopy() || !storeRetention() || !addFirstDataPath() || !storeSettingsAndCommit())
        return false;
    // Committed with its audit record: a storage service that cannot be made, or a link whose handler
    // deleted the copy, takes the copy away again; any other failure is a warning on the created copy.
    if (!createStoresAndLinks()) {
        if (!copyStillExists()) return false;
        warnOnCommittedChange(
            m_handler, "Copy [" + m_copyName + "] of storage policy [" + m_policyName + "] was created.",
            CommittedWarning::kWarningText, kCreateCopyTag);
    } else if (!createStorageService()) {
        return false;
    }
    describeInAlert();
    return selectJobsAndAnswer();
}

}  // namespace copies

bool EvArchMgrXML::createArchiveGroupCopy(App::CreateStoragePolicyCopyReq*& request,
                                          App::CreateStoragePolicyCopyResp*& response) {
    if (!request || !response) return false;
    copies::CopyCreation creation(*this, *request, *response);
    return creation.run();
}
