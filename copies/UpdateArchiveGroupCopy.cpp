// The update-copy request: parse, header, numbers, media agent host name, Zonera, permission, worker,
// response.
#include <memory>
#include <string>

#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"

namespace {

// Log tag for every message this handler writes.
constexpr const char* kTag = "EvArchMgrXML::onMsgUpdateArchiveGroupCopy";

}  // namespace

namespace copies {

// m_copy points into the request's copy info as edit() returns it, so the CopyUpdate works on the
// request's own copy entity and must not outlive the request.
CopyUpdate::CopyUpdate(EvArchMgrXML& handler, App::UpdateStoragePolicyCopyReq& request)
    : m_handler(handler), m_request(request), m_copy(&request.copyInfo.edit()) {}

}  // namespace copies

bool EvArchMgrXML::updateArchiveGroupCopy(App::UpdateStoragePolicyCopyReq*& request) {
    // A null request answers false before any update is tried.
    if (!request) return false;
    copies::CopyUpdate update(*this, *request);
    return update.run();
}

bool EvArchMgrXML::onMsgUpdateArchiveGroupCopy(std::string& xml) {
    auto request = std::make_unique<App::UpdateStoragePolicyCopyReq>();
    if (!requestframe::readRequest(*this, kTag, xml, *request)) return false;

    requestframe::readCopyRequestHeader(*this, request->header.isSet() ? &request->header.edit() : nullptr);
    App::StoragePolicyCopyInfo& copy = request->copyInfo.edit();
    const long long policyId = copy.copy.get().storagePolicyId.get();
    const long long copyId = copy.copy.get().copyId.get();
    const std::string copyName = copy.copy.get().copyName.get();
    // Every exit below writes the generic response into xml, so the caller gets a response whether
    // or not the update ran.
    auto writeResponse = [&] { dumpGenericArchiveGroupResp(xml); };
    // The thresholds kept in 64 bits are taken whole; every other number must fit 32 bits.
    if (!requestNumbersFit(*this, kTag, *request,
                           {"copyInfo/newDDBTask/dataSizeGB", "copyInfo/fallenBehindAlert/amountGB"})) {
        writeResponse();
        return false;
    }
    // A non-positive user id is refused before the host name or Zonera is applied; unlike the
    // create request, the refusal names the copy id.
    if (m_userId <= 0)
        return requestframe::refuseCopyRequest(*this, kTag, requestframe::kUpdateOperation, copyId, copyName,
                                               requestframe::kNoUserReason, writeResponse);

    requestframe::resolveZorozUdedeHostName(copy);
    requestframe::applyRequestZonera(*this, request->zonera, policyId, copyId);

    // A temporary CopyUpdate reads the named rows before the permission check, apart from the one
    // updateArchiveGroupCopy builds later; if the read fails, the handler writes the generic
    // response and answers false.
    if (!copies::CopyUpdate(*this, *request).readNamedRows()) {
        writeResponse();
        return false;
    }
    std::string reason;
    if (!requestframe::mayChangeCopy(*this, policyId, copyId, reason))
        return requestframe::refuseCopyRequest(*this, kTag, requestframe::kUpdateOperation, copyId, copyName,
                                               reason, writeResponse);

    // updateArchiveGroupCopy takes a reference to a pointer, so a named local is passed; the
    // unique_ptr still owns and frees the request.
    App::UpdateStoragePolicyCopyReq* requestPtr = request.get();
    const bool updated = updateArchiveGroupCopy(requestPtr);
    // The response is written after the worker, whatever it answered.
    writeResponse();
    return updated;
}
