// A new copy takes its deduplication store, its secondary-copy setup or its whole storage from a global
// policy: the link is made by the console's handler of that message, run in process on this object after
// the copy was committed. That handler deletes the new copy (or policy) itself when the link fails, when
// the creation has named it in `m_createdInRequest`.
#include <string>

#include "core/EvArchMgrXML.h"
#include "messages/VUZez/UseGlobalAuxcopyPolicyReq.h"
#include "messages/VUZez/UseGlobalAuxcopyPolicyResp.h"
#include "messages/VUZez/UseGlobalDedupePolicyReq.h"
#include "messages/VUZez/UseGlobalDedupePolicyResp.h"
#include "messages/VUZez/UseGlobalPolicyReq.h"
#include "messages/VUZez/UseGlobalPolicyResp.h"
#include "rules/InProcessExchange.h"

namespace {

// The link's handler of EvArchMgr, as a peer of the exchange on this object.
template <bool (EvArchMgr::*Handler)(MessageInfo*, std::string&)>
rules::InProcessPeer linkHandler(EvArchMgr& self) {
    return [&self](MessageInfo& envelope, std::string& xml) { (self.*Handler)(&envelope, xml); };
}

}  // namespace

bool EvArchMgrXML::useGlobalDedup(int copyId, int globalPolicyId) {
    VUZez::UseGlobalDedupePolicyReq request;
    request.copyId.set(copyId);
    request.globalPolicyId.set(globalPolicyId);
    VUZez::UseGlobalDedupePolicyResp response;
    return rules::exchangeInProcess(*this, {"useGlobalDedup", "useGlobalDedup"}, request, response,
                                    linkHandler<&EvArchMgr::onMsgUseGlobalDedupePolicy>(*this));
}

bool EvArchMgrXML::addPathForaUseGlobalAuxCopy(int copyId, int, int globalPolicyId) {
    VUZez::UseGlobalAuxcopyPolicyReq request;
    request.copyId.set(copyId);
    request.globalPolicyId.set(globalPolicyId);
    VUZez::UseGlobalAuxcopyPolicyResp response;
    return rules::exchangeInProcess(*this, {"addPathForaUseGlobalAuxCopy", "addPathForaUseGlobalAuxCopy"},
                                    request, response,
                                    linkHandler<&EvArchMgr::onMsgUseGlobalAuxCopyPolicy>(*this));
}

bool EvArchMgrXML::useGlobalStoragePolicy(int copyId, int globalPolicyId) {
    VUZez::UseGlobalPolicyReq request;
    request.copy.edit().copyId.set(copyId);
    request.globalPolicy.edit().storagePolicyId.set(globalPolicyId);
    VUZez::UseGlobalPolicyResp response;
    return rules::exchangeInProcess(*this, {"useGlobalStoragePolicy", "useGlobalStoragePolicy"}, request,
                                    response, linkHandler<&EvArchMgr::onMsgUseGlobalPolicy>(*this));
}
