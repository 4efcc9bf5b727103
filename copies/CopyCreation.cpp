#include "copies/CopyCreation.h"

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
    // Committed: what follows reports its failures; only a storage service that cannot be made takes the
    // copy away again.
    if (!createStoresAndLinks() || !createStorageService()) return false;
    auditAndDescribe();
    return selectJobsAndAnswer();
}

}  // namespace copies

bool EvArchMgrXML::createArchiveGroupCopy(App::CreateStoragePolicyCopyReq*& request,
                                          App::CreateStoragePolicyCopyResp*& response) {
    if (!request || !response) return false;
    copies::CopyCreation creation(*this, *request, *response);
    return creation.run();
}
