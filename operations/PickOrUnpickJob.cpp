// Picks jobs of a deduplication copy for refresh, or withdraws the pick, through the pick procedure,
// which handles every listed job or none. The user needs the right on the storage policy. The pick and its
// audit record commit together, on the handler's own transaction.
#include <string>

#include "Db/Proc/ArchPickJobOnCopyForRefresh.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "messages/MediaManager/GenericResp.h"
#include "messages/MediaManager/PickJobReq.h"

using namespace requestframe;

namespace {

// The entry handler logs under the first tag, and the pick's own result lines use the second.
constexpr const char* kPickEntryTag = "EvArchMgrXML::onMsgPickOrUnpickJob";
constexpr const char* kPickTag = "EvArchMgrXML::pickJob";

// The procedure's reasons for handling no job: the reason line and the message id.
constexpr struct {
    int reason;
    const char* line;
    long long id;
} kPickRefusals[] = {
    {1, "Reason: The given copy does not have deduplication enabled.", 0x23000e9e},
    {2, "Reason: Few of the jobs picked had data on tape media.", 0x23000e7a},
    {3, "Reason: None of jobs picked are on magnetic.", 0x23000e77},
    {4, "Reason: The given copy contains a tape dataPath.", 0x23000e79},
    {5, "Reason: Few of the jobs that were picked are bad.", 0x23000e78},
    {6, "Reason: Few of the jobs that were picked were on Active store.", 0x23000eb1},
    {0, "Reason: Database Error Occured.", 0x23000179},
};

}  // namespace

bool EvArchMgrXML::onMsgPickOrUnpickJob(std::string& xml) {
    MediaManager::PickJobReq request;
    if (!readRequest(*this, kPickEntryTag, xml, request)) return false;
    readHeader(*this, request.header);
    MediaManager::GenericResp response;
    // The error fields are filled only when an error code is set; if serialization fails, xml is
    // emptied rather than left holding the request text.
    auto answer = [&] {
        if (m_errorCode != 0) {
            response.errorCode.set(m_errorCode);
            response.errorMessage.set(getErrorString());
        }
        if (response.serialize(xml) != 0) {
            m_event.Error(kPickEntryTag, "Serialization failed");
            xml.clear();
        }
    };
    // Job ids are 64-bit; every other number, the pick flag too, is refused when it does not fit.
    if (!requestNumbersFit(*this, kPickEntryTag, request, {"jobs/jobId"})) {
        answer();
        return false;
    }
    BoundedNumbers numbers;
    const int policyId =
        numbers.read(request.storagePolicy.get().storagePolicyId, "storagePolicy/storagePolicyId");
    numbers.read(request.copy.get().copyId, "copy/copyId");
    if (!numbers.ok()) {
        numbers.refuse(*this, kPickEntryTag);
        answer();
        return false;
    }
    // The alert is given the policy and copy before the permission test, so a refusal alert names
    // them.
    m_alert.setStorPolicyId(policyId, nullptr);
    m_alert.setCopyId(static_cast<std::uint64_t>(request.copy.get().copyId.get()));

    std::string reason;
    // The test asks for kViewRight on the storage policy.
    if (!testChangePermission(*this, m_localeId,
                              {static_cast<unsigned int>(m_userId), kViewRight,
                               TwEntities::kStoragePolicyEntity, policyId, m_zoneraId, policyId},
                              reason)) {
        m_alert.setCondition(12);
        refusePermission(*this, kPickEntryTag, reason, policyId, "", answer);
        return false;
    }
    // xml still holds the request text here, and the procedure reads that text; answer then
    // overwrites it with the response.
    const bool picked = pickOrUnpickJob(request, xml);
    answer();
    return picked;
}

bool EvArchMgrXML::pickOrUnpickJob(MediaManager::PickJobReq& request, const std::string& requestText) {
    const int policyId = static_cast<int>(request.storagePolicy.get().storagePolicyId.get());
    const int copyId = static_cast<int>(request.copy.get().copyId.get());
    char policyName[1024] = "", copyName[1024] = "";
    m_external.getArchiveGroupName(policyId, policyName, nullptr, nullptr);
    m_external.getArchGroupCopyName(copyId, copyName, nullptr, nullptr);
    const bool pick = request.pick.get() != 0;

    if (!startTransaction()) return false;
    ArchPickJobOnCopyForRefresh procedure(m_tran);
    procedure.setValues(requestText.c_str(), policyId, copyId);
    // A failed query puts the database's own code and text in the handler's error.
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        m_event.Error("pickOrUnpickJob",
                      "Error [%d] return from ArchPickJobOnCopyForRefresh for Copy Id [%d].", rc, copyId);
        m_errorCode = rc;
        m_errorText = procedure.getErrorStr(rc);
        rollbackTransaction();
        return false;
    }
    const ArchPickJobOnCopyForRefresh_t& row = *procedure.getDataPtr();
    // A nonzero reason means the procedure handled no job, so the transaction is rolled back with
    // nothing picked.
    if (row.o_retVal != 0) {
        m_event.Error("pickOrUnpickJob", "One or more jobs could not be picked for refresh on Copy Id [%d].",
                      copyId);
        // Example: reason 7 matches no entry, so the database-error entry is used and its text
        // reads "the database answered the pick with reason [7]".
        const auto* refusal = &kPickRefusals[std::size(kPickRefusals) - 1];
        for (const auto& r : kPickRefusals)
            if (r.reason == row.o_retVal) refusal = &r;
        m_event.Error(kPickTag, "%s", refusal->line);
        m_errorCode = refusal->id;
        // The database-error reason takes the database's own answer as its argument.
        const std::string reasonText =
            refusal->reason == 0 ? catalogueText(static_cast<unsigned long>(refusal->id), m_localeId,
                                                 "the database answered the pick with reason [" +
                                                     std::to_string(row.o_retVal) + "]")
                                 : catalogueText(static_cast<unsigned long>(refusal->id), m_localeId);
        // The outer message wraps the copy name and the chosen reason text.
        m_errorText = catalogueText(0x23000e7b, m_localeId, static_cast<const char*>(copyName), reasonText);
        rollbackTransaction();
        return false;
    }
    // A null job list is logged and recorded as empty text.
    const char* jobs = row.o_jobs ? row.o_jobs : "";
    m_event.Debug(kPickTag,
                  pick ? "The following jobs have been picked for refresh : [%s] on copyId [%d]"
                       : "The following jobs have been unpicked for refresh : [%s] on copyId [%d]",
                  jobs, copyId);
    VuZezAudit audit(nullptr);
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    // Pick and unpick are recorded as two different audit operations.
    audit.setGUIAuditOperation(pick ? 0x54000270 : 0x54000271, static_cast<std::int32_t>(m_userId));
    addAuditParam(audit, m_eventMessage, 0x5500001a, static_cast<const char*>(policyName));
    addAuditParam(audit, m_eventMessage, 0x5500001b, static_cast<const char*>(copyName));
    addAuditParam(audit, m_eventMessage, 0x5500069d, jobs);
    // The record is written on the same transaction as the pick, so a failure here undoes the pick
    // too.
    if (!changeRecordWritten(*this, audit.guiAudit(0), kPickTag)) {
        rollbackTransaction();
        return false;
    }
    if (const int committed = commitTransaction(); committed != 0) {
        rollbackTransaction();
        return changeRecordWritten(*this, committed, kPickTag);
    }
    return true;
}
