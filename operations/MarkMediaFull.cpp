// Marking the active media of a copy full: the worker the requests share, and the XML request with its
// right on the policy, its response and its alert.
#include "operations/MarkMediaFull.h"

#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/RequestNumbers.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "core/support/VuZezAudit.h"
#include "db/DBtable.h"
#include "host/log/EvEvent.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/App/MarkMediaFullReq.h"

namespace operations {

MediaFullResult markCopyMediaFull(unsigned long long userId, long long localeId, long long policyId,
                                  long long copyId, const std::string& givenCopyName, bool silo,
                                  int recordEntityType) {
    static constexpr const char* kTag = "EvArchMgrXML::markMediaFull";
    // The record and the alert name the copy as it is stored, whatever name the request gives.
    const std::string copyName = requestframe::storedCopyName(copyId, givenCopyName);
    EvEvent log;
    const char* word = silo ? "SILO" : "";
    MediaFullResult result;
    log.Debug(kTag, "Start mark %s full for storage policy copy [%s].", word, copyName.c_str());
    // The media are closed and the record written in one transaction: neither stands without the other.
    DBtran tran;
    if (tran.startTran() != 0 ||
        ArchiveManagerKH(nullptr).MarkActiveMediaFull(static_cast<int>(copyId), 42000, &tran) != 0) {
        tran.rollbackTran();
        result.errorCode = 0x230000d4;
        result.errorText = requestframe::catalogueText(0x230000d4, localeId, copyName);
        return result;
    }

    char policyName[1024] = "";
    EvExternal(0).getArchiveGroupName(static_cast<int>(policyId), policyName, nullptr, nullptr);
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.SetEntityParam(static_cast<TwEntities::EntityType>(recordEntityType),
                         static_cast<std::int32_t>(
                             recordEntityType == TwEntities::kStoragePolicyCopyEntity ? copyId : policyId));
    audit.setGUIAuditOperation(0x5400000f, static_cast<std::int32_t>(userId));
    addAuditParam(audit, message, 0x5500001a, static_cast<const char*>(policyName));
    addAuditParam(audit, message, 0x5500001b, copyName.c_str());
    if (const int written = audit.guiAudit(0); written != 0 || tran.commitTran() != 0) {
        log.Error(kTag, "The record of the media marked full could not be written [%d]; the media stay open.",
                  written);
        tran.rollbackTran();
        result.errorCode = kChangeRecordError;
        result.errorText = changeRecordErrorText(localeId);
        return result;
    }
    result.marked = true;
    log.Debug(kTag, "Marked %s volume full for storage policy copy [%s].", word, copyName.c_str());
    char line[1200];
    std::snprintf(line, sizeof line, "Marked %s volume full for storage policy copy [%s].\n", word,
                  copyName.c_str());
    result.alertLine = line;
    return result;
}

}  // namespace operations

bool EvArchMgrXML::onMsgMarkMediaFull(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgMarkMediaFull";
    App::MarkMediaFullReq request;
    if (!requestframe::openCopyChange(*this, kTag, xml, request, [&] { dumpResponse(xml, nullptr); }))
        return false;
    const TwEntities::StoragePolicyCopyEntity& copy = request.copy.get();

    // The copy named is one of the policy named, before any right: the right, the record and the alert go
    // by the policy named.
    std::string reason;
    if (!requestframe::copyBelongsToPolicy(copy.copyId.get(), copy.storagePolicyId.get(), reason) ||
        !requestframe::holdsPolicyRight(*this, requestframe::kViewRight, copy.storagePolicyId.get(), true,
                                        reason))
        return requestframe::refuseCopyRequest(*this, kTag, 43, copy.copyId.get(), copy.copyName.get(),
                                               reason, [&] { dumpResponse(xml, nullptr); });

    const operations::MediaFullResult result = operations::markCopyMediaFull(
        static_cast<unsigned long long>(m_userId), m_localeId, copy.storagePolicyId.get(), copy.copyId.get(),
        copy.copyName.get(), request.silo.get() != 0, TwEntities::kStoragePolicyEntity);
    m_errorCode = result.errorCode;
    m_errorText = result.errorText;
    dumpResponse(xml, nullptr);
    if (!result.marked) return false;
    m_alert.getMsgString() += result.alertLine;
    if (sendChangeAlert(m_alert) != 0)
        m_event.Error(kTag, "The alert of the media marked full could not be sent.");
    return true;
}
