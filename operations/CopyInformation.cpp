// Read-only information on copies by XML request: their sizes.
#include <string>

#include "Db/CursorWrapper.h"
#include "Db/Proc/archGetStoragePolicyCopySizeInfo.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "messages/App/GetStoragePolicyCopySizeInfoReq.h"
#include "messages/TWGui/GenericResp.h"
#include "operations/OperationsGates.h"

using namespace requestframe;

namespace {

// The error answer of the copy information requests: the id itself, not its response code.
void writeGenericError(EvArchMgrXML& handler, const char* tag, std::string& xml) {
    TWGui::GenericResp resp;
    resp.errorCode.set(static_cast<int32_t>(handler.m_errorCode));
    resp.errorMessage.set(handler.m_errorText);
    if (const int rc = resp.serialize(xml); rc != 0) {
        handler.m_event.Error(tag, "Error [%d] return from TWGui::GenericResp::serialize.", rc);
        xml.clear();
    }
}

}  // namespace

bool EvArchMgrXML::onMsgGetStoragePolicyCopySizeInfo(unsigned long first, unsigned long second,
                                                     std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetStoragePolicyCopySizeInfo";
    // The sizes of a copy are read only with the right to see its policy; a request that names no copy
    // gets the copies its user may see.
    App::GetStoragePolicyCopySizeInfoReq request;
    if (!readRequest(*this, kTag, xml, request)) {
        setError(*this, 0x230004a4);
        writeGenericError(*this, kTag, xml);
        return true;
    }
    readHeader(*this, request.header);
    for (const TwEntities::StoragePolicyCopyEntity& copy : request.copies.get()) {
        const long long policyId =
            copy.copyId.get() > 0 ? operations::policyOfCopy(copy.copyId.get()) : copy.storagePolicyId.get();
        if (policyId <= 0) continue;
        if (!operations::admitPolicyRight(*this, kTag, kViewRight, policyId,
                                          [&] { writeGenericError(*this, kTag, xml); }))
            return true;
    }

    SprocWrapper<ArchGetStoragePolicyCopySizeInfo, ArchGetStoragePolicyCopySizeInfo_t> sizes(kTag, nullptr);
    // The procedure takes the second number first.
    sizes.getCursor()->setValues(static_cast<int>(second), static_cast<int>(first), xml.c_str());
    m_errorCode = sizes.getXMLFromCursor(xml, nullptr, false, true);
    if (m_errorCode != 0) {
        m_errorText = sizes.getErrorString();
        writeGenericError(*this, kTag, xml);
    }
    return true;
}
