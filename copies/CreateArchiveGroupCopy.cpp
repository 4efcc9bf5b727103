// The create-copy request: parse, header, export branch, media agent host name, Zonera, permission, worker,
// response.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/RequestNumbers.h"
#include "core/support/TwEntityType.h"
#include "host/log/EvGetLocText.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"
#include "rules/FlagWords.h"

namespace {

using requestframe::setError;

constexpr const char* kTag = "EvArchMgrXML::onMsgCreateArchiveGroupCopy";
constexpr int kCreateCopyRight = 254;

// Writes an existing copy out as the create request that would make it again; no copy is created.
bool exportCopy(EvArchMgrXML& handler, App::CreateStoragePolicyCopyReq& request,
                App::CreateStoragePolicyCopyResp& response, std::string& xml, long long policyId,
                long long copyId, const std::string& copyName) {
    if (policyId == 0 || copyId == 0) {
        handler.m_event.Error(kTag, "Failed to get storage policy copy properties.");
        setError(handler, 0x230004D6);
        handler.dumpCreateArchiveGroupCopyResp(response, xml);
        return false;
    }
    if (!request.exportPath.isSet()) {
        handler.m_event.Error(kTag, "Failed to generate the XML for copy %s .", copyName.c_str());
        setError(handler, 0x23000C83);
        handler.dumpCreateArchiveGroupCopyResp(response, xml);
        return false;
    }
    std::string target = request.exportPath.get();
    if (!handler.generateDuplicateXML(static_cast<int>(policyId), static_cast<int>(copyId), target, false)) {
        handler.m_event.Error(kTag, "Failed to generate the XML for copy %s .", copyName.c_str());
        setError(handler, 0x23000C82);
        handler.dumpCreateArchiveGroupCopyResp(response, xml);
        return false;
    }
    TwEntities::StoragePolicyCopyEntity& exported = response.newCopy.edit();
    exported.copyName.set("New Copy Name");
    // The answer names the source copy's policy as it is stored.
    const TwEntities::StoragePolicyCopyEntity& source = request.copyInfo.get().sourceCopy.get();
    exported.storagePolicyName.set(
        requestframe::storedPolicyName(source.storagePolicyId.get(), source.storagePolicyName.get()));
    handler.dumpCreateArchiveGroupCopyResp(response, xml);
    return true;
}

// The global policies the new copy is to use: the one the flags name, and every one that the steps after
// the commit will link it to (a snapshot copy with a global deduplication policy and no library of its own
// takes its snapshot data to the global storage policy as well).
std::vector<long long> globalPoliciesOf(const App::StoragePolicyCopyInfo& copy) {
    const App::StoragePolicyCopyExtendedFlags& extended = copy.extendedFlags.get();
    const bool usesAuxCopyPolicy = rules::isOne(extended.useGlobalAuxCopyPolicy);
    const bool usesGlobalDedupe = rules::isOne(copy.dedupeFlags.get().useGlobalDedupePolicy);
    const bool usesStoragePolicy = rules::isOne(extended.useGlobalStoragePolicy);
    const long long auxCopyPolicyId = copy.globalAuxCopyPolicy.get().storagePolicyId.get();
    const long long globalPolicyId = copy.globalPolicy.get().storagePolicyId.get();
    std::vector<long long> ids;
    if (usesAuxCopyPolicy) ids.push_back(auxCopyPolicyId);
    if (usesGlobalDedupe || (usesStoragePolicy && !usesAuxCopyPolicy)) ids.push_back(globalPolicyId);
    if (usesGlobalDedupe && copy.isSnapCopy.get() == 1 && copy.library.get().libraryId.get() == 0 &&
        std::find(ids.begin(), ids.end(), auxCopyPolicyId) == ids.end())
        ids.push_back(auxCopyPolicyId);
    return ids;
}

// Right 254 on the policy, and on every global policy the copy is to use, before anything is written. The
// media-agent fallback stands in for the policy's right only: a refused global policy stays refused.
bool mayCreateCopy(EvArchMgrXML& handler, const App::StoragePolicyCopyInfo& copy, long long policyId,
                   std::string& reason) {
    std::string globalReason;
    bool globalAllowed = true;
    for (long long globalId : globalPoliciesOf(copy)) {
        globalAllowed = requestframe::hasRightOnEntity(
            handler, kCreateCopyRight, TwEntities::kStoragePolicyEntity, globalId, globalReason);
        if (!globalAllowed) break;
    }
    bool policyAllowed = requestframe::hasRightOnEntity(handler, kCreateCopyRight,
                                                        TwEntities::kStoragePolicyEntity, policyId, reason);
    if (!policyAllowed) policyAllowed = requestframe::mayManageZorozUdedesOf(handler, policyId);
    if (policyAllowed && !globalAllowed) reason = globalReason;
    return policyAllowed && globalAllowed;
}

}  // namespace

bool EvArchMgrXML::onMsgCreateArchiveGroupCopy(std::string& xml) {
    auto request = std::make_unique<App::CreateStoragePolicyCopyReq>();
    auto response = std::make_unique<App::CreateStoragePolicyCopyResp>();
    if (!requestframe::readRequest(*this, kTag, xml, *request)) return false;

    requestframe::readCopyRequestHeader(*this, request->header.isSet() ? &request->header.edit() : nullptr);
    App::StoragePolicyCopyInfo& copy = request->copyInfo.edit();
    const long long policyId = copy.copy.get().storagePolicyId.get();
    const long long copyId = copy.copy.get().copyId.get();
    const std::string copyName = request->copyName.get();
    auto writeResponse = [&] { dumpCreateArchiveGroupCopyResp(*response, xml); };
    if (!requestNumbersFit(*this, kTag, *request)) {
        writeResponse();
        return false;
    }

    if (m_userId <= 0)
        return requestframe::refuseCopyRequest(*this, kTag, requestframe::kCreateOperation, 0, copyName,
                                               requestframe::kNoUserReason, writeResponse);
    if (request->exportCopy.get() != 0)
        return exportCopy(*this, *request, *response, xml, policyId, copyId, copyName);

    requestframe::resolveZorozUdedeHostName(copy);
    requestframe::applyRequestZonera(*this, request->zonera, policyId, 0);

    std::string reason;
    if (!mayCreateCopy(*this, copy, policyId, reason) || !requestframe::newCopyNamesNoCopy(copyId, reason))
        return requestframe::refuseCopyRequest(*this, kTag, requestframe::kCreateOperation, 0, copyName,
                                               reason, writeResponse);

    App::CreateStoragePolicyCopyReq* requestPtr = request.get();
    App::CreateStoragePolicyCopyResp* responsePtr = response.get();
    const bool created = createArchiveGroupCopy(requestPtr, responsePtr);
    writeResponse();
    return created;
}
