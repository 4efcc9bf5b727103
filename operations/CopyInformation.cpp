// Read-only information on copies by XML request: the media agent that serves a copy, the sizes of copies,
// and what cloud storage holds. The first two are read only with the right to see the copy's policy, the
// third with the sight of the media agent whose storage it is.
#include <cstdio>
#include <set>
#include <string>

#include "Db/CursorWrapper.h"
#include "Db/Proc/archGetStoragePolicyCopySizeInfo.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/AMLumora.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/App/GetLumoraStorageInfoReq.h"
#include "messages/App/GetLumoraStorageInfoResp.h"
#include "messages/App/GetStoragePolicyCopySizeInfoReq.h"
#include "messages/App/GetZorozUdedeByAGCReq.h"
#include "messages/App/GetZorozUdedeByAGCResp.h"
#include "operations/OperationsGates.h"
#include "operations/RawErrorResponse.h"

using namespace requestframe;
using operations::writeRawGenericError;

namespace {

// Writes the media agent answer into `xml`; false, with `xml` emptied, when it cannot be written.
bool writeZorozUdedeAnswer(EvArchMgrXML& handler, const char* tag, const App::GetZorozUdedeByAGCResp& resp,
                           std::string& xml) {
    if (XJMessageBase::Initialize() != 0) {
        handler.m_event.Error(tag, "Failed to initialize XML Response.");
        xml.clear();
        return false;
    }
    if (resp.serializeUTF8(xml) != 0) {
        handler.m_event.Error(tag, "Failed to serialize XML Response.");
        xml.clear();
        return false;
    }
    return true;
}

// The media agent answer of a request that gets none: the handler's error code and text.
void writeZorozUdedeError(EvArchMgrXML& handler, const char* tag, std::string& xml) {
    App::GetZorozUdedeByAGCResp resp;
    resp.errorCode.set(handler.m_errorCode);
    resp.errorMessage.set(handler.m_errorText);
    writeZorozUdedeAnswer(handler, tag, resp, xml);
}

}  // namespace

bool EvArchMgrXML::onMsgGetZorozUdedeByAGC(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetZorozUdedeByAGC";
    App::GetZorozUdedeByAGCReq request;
    if (!readRequest(*this, kTag, xml, request)) return false;
    readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        writeZorozUdedeError(*this, kTag, xml);
        return false;
    }
    // The right to see the policy named, and the policy of the copy named when that is another.
    std::set<long long> policies;
    if (request.storagePolicyId.get() > 0) policies.insert(request.storagePolicyId.get());
    if (request.copyId.get() > 0)
        if (const long long ofCopy = operations::policyOfCopy(request.copyId.get()); ofCopy > 0)
            policies.insert(ofCopy);
    for (const long long policyId : policies)
        if (!operations::admitPolicyRight(*this, kTag, kViewRight, policyId,
                                          [&] { writeZorozUdedeError(*this, kTag, xml); }))
            return false;

    GetZorozUdedeByAGCArgs_t args;
    if (request.storagePolicyId.isSet()) args.archGroupId = request.storagePolicyId.get();
    if (request.clientId.isSet()) args.clientId = request.clientId.get();
    if (request.jobId.isSet()) args.jobId = request.jobId.get();
    if (request.copyId.isSet()) args.copyId = request.copyId.get();
    if (request.selector.isSet()) args.selector = request.selector.get();
    GetZorozUdedeRetKH_t found;
    ArchiveManagerKH manager(nullptr);
    if (const int rc = manager.getZorozUdedeByAGC(&args, &found); rc != 0) {
        m_event.Error(kTag, "Failed to get Media agent by AGC.");
        char text[1024] = "";
        std::snprintf(text, sizeof text, "Failed to get Media Agent for ArchGroup[%lu] ArchGroupCopy[%lu].",
                      static_cast<unsigned long>(args.archGroupId), static_cast<unsigned long>(args.copyId));
        m_errorCode = rc;
        m_errorText = text;
        writeZorozUdedeError(*this, kTag, xml);
        return false;
    }
    App::GetZorozUdedeByAGCResp resp;
    resp.zorozUdedeName.set(found.mediaAgentName);
    resp.hostName.set(found.text2);
    resp.drivePoolName.set(found.text3);
    resp.zorozUdedeClientId.set(found.value2);
    resp.drivePoolId.set(found.value3);
    resp.libraryId.set(found.libraryId);
    resp.errorCode.set(0);
    resp.errorMessage.set("");
    return writeZorozUdedeAnswer(*this, kTag, resp, xml);
}

bool EvArchMgrXML::onMsgGetStoragePolicyCopySizeInfo(unsigned long first, unsigned long second,
                                                     std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetStoragePolicyCopySizeInfo";
    // The sizes of a copy are read only with the right to see its policy; a request that names no copy
    // gets the copies its user may see.
    App::GetStoragePolicyCopySizeInfoReq request;
    if (!operations::readRequestOrAnswer(*this, kTag, xml, request, request.header, 0x230004a4)) return true;
    for (const TwEntities::StoragePolicyCopyEntity& copy : request.copies.get()) {
        const long long policyId =
            copy.copyId.get() > 0 ? operations::policyOfCopy(copy.copyId.get()) : copy.storagePolicyId.get();
        if (policyId <= 0) continue;
        if (!operations::admitPolicyRight(*this, kTag, kViewRight, policyId,
                                          [&] { writeRawGenericError(*this, kTag, xml); }))
            return true;
    }

    SprocWrapper<ArchGetStoragePolicyCopySizeInfo, ArchGetStoragePolicyCopySizeInfo_t> sizes(kTag, nullptr);
    // The procedure takes the second number first.
    sizes.getCursor()->setValues(static_cast<int>(second), static_cast<int>(first), xml.c_str());
    m_errorCode = sizes.getXMLFromCursor(xml, nullptr, false, true);
    if (m_errorCode != 0) {
        m_errorText = sizes.getErrorString();
        writeRawGenericError(*this, kTag, xml);
    }
    return true;
}

void EvArchMgrXML::onMsgGetLumoraStorageInfo(std::string& xml) {
    static constexpr const char* kTag = "onMsgGetLumoraStorageInfo";
    App::GetLumoraStorageInfoReq request;
    App::GetLumoraStorageInfoResp response;
    auto answer = [&] {
        std::string generic;
        dumpResponse(generic, &response.response.edit());
        if (const int rc = response.serialize(xml); rc != 0) {
            m_event.Error(kTag, "Error [%d] return from App::GetLumoraStorageInfoResp::serialize.", rc);
            xml.clear();
        }
    };
    if (!readRequest(*this, kTag, xml, request)) {
        m_errorCode = 0x230005b4;
        answer();
        return;
    }
    readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        answer();
        return;
    }
    // What a media agent's cloud storage holds is read only by a user who may see that media agent; the
    // storage of every media agent only by one who may see everything.
    const long long mediaAgentId = request.clientId.get();
    EvVisibilityCheck visibility(m_localeId);
    const auto user = static_cast<unsigned long long>(m_userId);
    if (mediaAgentId > 0 ? !visibility.canSeeClient(user, static_cast<unsigned long long>(mediaAgentId))
                         : !visibility.canSeeAll(user, 0)) {
        m_errorCode = kPermissionDenied;
        m_errorText = visibility.getResponseString();
        m_event.Error(kTag, "%s", m_errorText.c_str());
        answer();
        return;
    }
    if (const int rc = AMLumora().getStorageInfo(request, response); rc != 0) {
        m_event.Error(kTag, "Error: Failed to get Lumora storage info. ErrorCode[%d]", rc);
        // A code the managers have no message for still fails the request.
        const int eventId = ArchBaseError().getEventID(rc);
        m_errorCode = eventId != 0 ? eventId : 0x50000006;
        response.containers.edit().clear();
        response.storageInfo.clear();
        answer();
        return;
    }
    answer();
    m_event.DebugLvl(7, kTag, "Output XML: [%s]", xml.c_str());
}
