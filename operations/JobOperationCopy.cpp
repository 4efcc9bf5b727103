// Delete, pin or unpin jobs of storage policy copies by XML request. The right is tested on every copy
// that holds a job of the request, and job ids travel whole (64 bits) into the procedures and the audit.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Db/Proc/archPinJobsOnCopy.h"
#include "Db/Proc/deleteMultipleBackupByJobCopy.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "host/services/TwTimeText.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/App/JobOperationCopyReq.h"
#include "messages/App/JobOperationCopyResp.h"
#include "messages/AstrelOperations/PruneJobs.h"
#include "messages/MediaManager/CheckForArchiveJobReq.h"
#include "operations/JobOperationRights.h"
#include "xml/XJMessageBase.h"

using namespace requestframe;

namespace {

// The tag of every log line of this file's job operations.
constexpr const char* kJobOpTag = "EvArchMgrXML::onMsgJobOperationCopy";
// The values of request.operation that are acted on: 2 deletes jobs, 103 pins them and 104 unpins
// them.
constexpr long long kDeleteJobs = 2, kPinJobs = 103, kUnpinJobs = 104;
// The media manager's refusal of a deletion (-1000), answered as its own code.
constexpr int kDeletionRefused = -1000;
// The code and catalogue text answered in place of the procedure's -1000.
constexpr int kDeletionRefusedCode = 20134;
constexpr long long kDeletionRefusedText = 0x230013a0;
// The answer of a request whose database work (or its record) failed and was rolled back.
constexpr long long kDatabaseFailure = 2;

// The skip reasons of a deletion in the order they are told, 0x40 before 0x20.
constexpr struct {
    // One bit of the procedure's skippedCode.
    int bit;
    // The catalogue text told for that bit.
    unsigned long text;
} kSkipReasons[] = {{0x1, 0x230009a0}, {0x2, 0x23000662}, {0x4, 0x230009a1}, {0x8, 0x230009a2},
                    {0x10, 0x230009a3}, {0x40, 0x230009a4}, {0x20, 0x230009a5}, {0x80, 0x23000aae}};

// A serialization failure leaves xml empty, so onMsgJobOperationCopy, whose result is whether xml
// holds text, returns false.
void writeJobOperationResponse(App::JobOperationCopyResp& response, std::string& xml, EvEvent& log) {
    if (response.serialize(xml) != 0) {
        log.Error(kJobOpTag, "Serialization failed XML[%s]", xml.c_str());
        xml.clear();
    }
}

// An empty text leaves the answer's message unset rather than blank.
void setOutcome(App::JobOperationCopyResp& response, long long code, const std::string& text) {
    App::GenericResp& outcome = response.response.edit();
    outcome.errorCode.set(code);
    if (!text.empty()) outcome.errorMessage.set(text);
}

}  // namespace

// Reads and bounds the request, reads the stored copy of every job, asks the media manager whether
// the jobs are archive jobs, and tests the right on each copy. Only then does it delete, pin or
// unpin. Every refusal before the operation answers with the handler's error and returns false.
bool EvArchMgrXML::onMsgJobOperationCopy(std::string& xml) {
    App::JobOperationCopyReq request;
    if (!readRequest(*this, kJobOpTag, xml, request)) return false;
    readHeader(*this, request.header);
    App::JobOperationCopyResp response;
    // Maps the handler's error code to its XML answer code, takes the message from getErrorString,
    // writes the answer and returns false for the caller to pass on.
    auto answerError = [&] {
        setOutcome(response, getErrorCodesForXMLResp(static_cast<int>(m_errorCode)), getErrorString());
        writeJobOperationResponse(response, xml, m_event);
        return false;
    };

    // Job ids are 64-bit; every other number is kept in 32 bits and refused when it does not fit, also
    // those the operation does not use.
    if (!requestNumbersFit(*this, kJobOpTag, request, {"jobs/jobId"})) return answerError();
    // BoundedNumbers reads each number and notes those that do not fit. The zonera id is read only
    // for that test; its value comes later from zoneraOf.
    BoundedNumbers numbers;
    const int operation = numbers.read(request.operation, "operation");
    numbers.read(request.zonera.get().zoneraId, "zonera/zoneraId");
    const long long pinUntil = numbers.read(request.pinUntil, "pinUntil");
    std::vector<RequestedJob> jobs;
    for (const App::JobOperationInfo& info : request.jobs.get()) {
        RequestedJob& job = jobs.emplace_back();
        // Copied whole, so a job id above 32 bits reaches the prune and pin procedures unchanged.
        job.jobId = info.jobId.get();
        job.zoneraId = numbers.read(info.zoneraId, "jobs/zoneraId");
        job.copyId = numbers.read(info.copy.get().copyId, "jobs/copy/copyId");
    }
    // One refused number refuses the whole request before any copy is read.
    if (!numbers.ok()) {
        numbers.refuse(*this, kJobOpTag);
        return answerError();
    }
    m_zoneraId = zoneraOf(request.zonera);

    // Every copy that holds a job of the request, as stored: its policy and names come from the database,
    // so the right is tested on the copy the job is really on and the audit names it truly.
    std::vector<JobOperationCopy> copies;
    // Maps a requested copy id to its position in copies. Every job's copy gets an entry here, or
    // the request ends, so the later at() calls find each one.
    std::map<int, size_t> copyIndex;
    MediaManager::CheckForArchiveJobReq check;
    for (const RequestedJob& job : jobs) {
        // Every job goes into the archive check, also jobs whose copy was already read.
        check.jobs.add().jobId.set(job.jobId);
        // Each copy is read from the database only once, however many jobs name it.
        if (copyIndex.count(job.copyId)) continue;
        JobOperationCopy copy;
        // The first copy that cannot be read ends the request with error 0x230013a1, whose text is
        // that copy's id.
        if (!readJobOperationCopy(*this, job.copyId, copy)) {
            setError(*this, 0x230013a1, std::to_string(job.copyId));
            m_event.Error(kJobOpTag, "Copy [%d] of job [%lld] does not exist.", job.copyId, job.jobId);
            return answerError();
        }
        copyIndex[job.copyId] = copies.size();
        copies.push_back(copy);
    }

    // This failure and the next one return false without writing an answer.
    if (XJMessageBase::Initialize() != 0) {
        m_event.Error(kJobOpTag, "Error while Initializing XMLEncoder Object.");
        return false;
    }
    std::string checkText;
    if (check.serialize(checkText) != 0) {
        m_event.Error(kJobOpTag, "Serialize Failed.Input XML[%s]", checkText.c_str());
        return false;
    }
    bool archiveJobs = false;
    ArchiveManagerKH manager(nullptr);
    // Only a result of 1 counts as a completed check. Otherwise it is just logged: archiveJobs
    // stays false and the deletion's audit leaves out the archive-job note.
    if (manager.archiveJobExistanceCheck(checkText, archiveJobs) != 1)
        m_event.Error(kJobOpTag, "Failed to check whether the job(s) were archive jobs or not.");

    // The first copy the user may not operate on refuses the whole request, so no job of any copy
    // is touched. refuseCopyRequest's result is returned, and its callback answers with
    // m_errorText.
    for (const JobOperationCopy& copy : copies) {
        std::string reason;
        if (mayOperateOnJobsOfCopy(*this, m_localeId, static_cast<unsigned int>(m_userId), m_zoneraId, copy,
                                   reason))
            continue;
        return refuseCopyRequest(*this, kJobOpTag, operation, copy.copyId, copy.copyName, reason, [&] {
            setOutcome(response, getErrorCodesForXMLResp(static_cast<int>(m_errorCode)), m_errorText);
            writeJobOperationResponse(response, xml, m_event);
        });
    }

    // An operation other than 2, 103 or 104 does nothing and leaves outcome unset. The answer is
    // still written and the result is true when it serializes.
    App::GenericResp outcome;
    if (operation == kDeleteJobs)
        deleteJobsOfCopies(request, jobs, copies, copyIndex, archiveJobs, outcome);
    else if (operation == kPinJobs || operation == kUnpinJobs)
        pinOrUnpinJobsOfCopies(operation == kPinJobs, pinUntil, jobs, copies, copyIndex, outcome);
    else
        m_event.Error(kJobOpTag, "Operation [%d] is not a job operation on copies; nothing was done.", operation);
    // The outcome replaces the answer's generic part only when the operation set one of its
    // fields.
    if (outcome.errorCode.isSet() || outcome.errorMessage.isSet()) response.response.set(outcome);
    writeJobOperationResponse(response, xml, m_event);
    // Reports whether an answer was written, not whether the operation succeeded.
    return !xml.empty();
}

// Sends all jobs in one PruneJobs XML to DeleteMultipleBackupByJobCopy, with each job's stored
// policy and copy, inside a transaction that also holds the audit record. After the commit, the
// procedure's retVal and skippedCode are mapped to outcome.
void EvArchMgrXML::deleteJobsOfCopies(App::JobOperationCopyReq& request, const std::vector<RequestedJob>& jobs,
                                      const std::vector<JobOperationCopy>& copies,
                                      const std::map<int, size_t>& copyIndex, bool archiveJobs,
                                      App::GenericResp& outcome) {
    AstrelOperations::PruneJobs prune;
    prune.description.set(request.description.get());
    // After the loop this is the last job's copy; the audit names only its policy and copy, even
    // when jobs span several copies.
    const JobOperationCopy* last = nullptr;
    for (const RequestedJob& job : jobs) {
        const JobOperationCopy& copy = copies[copyIndex.at(job.copyId)];
        AstrelOperations::QPruneDataInfo& entry = prune.pruneDataInfo.add();
        entry.jobId.set(job.jobId);
        // A job without its own zonera id falls back to the request's zonera.
        entry.zoneraId.set(job.zoneraId != 0 ? job.zoneraId : m_zoneraId);
        entry.pruneFlags.set(0);
        entry.storagePolicyId.set(copy.policyId);
        entry.copyId.set(copy.copyId);
        m_event.DebugLvl(3, kJobOpTag, "JobId [%lld] selected for deletion on storage policy [%s] copy [%s/%d].",
                         job.jobId, copy.policyName.c_str(), copy.copyName.c_str(), copy.copyId);
        last = &copy;
    }
    std::string pruneText;
    // Fails before any transaction starts, with code and text from 0x230004a4.
    if (prune.serialize(pruneText) != 0) {
        m_event.Error(kJobOpTag, "Serialization failed XML[%s]", pruneText.c_str());
        outcome.errorCode.set(getErrorCodesForXMLResp(0x230004a4));
        outcome.errorMessage.set(catalogueText(0x230004a4, m_localeId));
        return;
    }
    // The deletion and its record commit together; an early return rolls back.
    DBtran tran;
    if (int rc = tran.startTran()) {
        m_event.Error(kJobOpTag, "Error starting transaction for DeleteMultipleBackupByJobCopy: %s",
                      tran.getErrorStr(rc));
        outcome.errorCode.set(kDatabaseFailure);
        outcome.errorMessage.set(catalogueText(0x50000012, m_localeId));
        return;
    }
    DeleteMultipleBackupByJobCopy procedure(&tran);
    procedure.setValues(static_cast<int>(m_userId), pruneText.c_str());
    // The procedure's failure code is answered as the error code itself.
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        m_event.DebugLvl(1, kJobOpTag, "DeleteMultipleBackupByJobCopy stored procedure failed with retCode [%d]", rc);
        outcome.errorCode.set(rc);
        outcome.errorMessage.set(catalogueText(0x23000507, m_localeId));
        return;
    }
    const DeleteMultipleBackupByJobCopy_t& row = *procedure.getDataPtr();
    // A null list counts as empty; then no audit is written and the transaction commits.
    const std::string pruned = row.prunedJobIdList ? row.prunedJobIdList : "";
    // Every deletion that removed jobs is audited, whatever else the procedure skipped.
    if (!pruned.empty() && last) {
        m_event.DebugLvl(1, kJobOpTag, "Successfully deleted jobs [%s] .", pruned.c_str());
        VuZezAudit audit(nullptr);
        audit.SetEntityParam(TwEntities::kStoragePolicyEntity, last->policyId);
        audit.setGUIAuditOperation(0x54000013, static_cast<std::int32_t>(m_userId));
        addAuditParam(audit, m_eventMessage, 0x550005c6, pruned.c_str(), last->policyName.c_str(),
                      last->copyName.c_str());
        if (archiveJobs) addAuditParam(audit, m_eventMessage, 0x55000635);
        // Returning before the commit undoes the deletion when its record cannot be written.
        if (audit.guiAudit(0) != 0) {
            m_event.Error(kJobOpTag, "The audit record of the deletion was not written; no job is deleted.");
            outcome.errorCode.set(kDatabaseFailure);
            outcome.errorMessage.set(catalogueText(0x50000012, m_localeId));
            return;
        }
    }
    // A failed commit answers the same database failure as a failed start.
    if (int rc = tran.commitTran()) {
        m_event.Error(kJobOpTag, "Error committing DeleteMultipleBackupByJobCopy: %s", tran.getErrorStr(rc));
        outcome.errorCode.set(kDatabaseFailure);
        outcome.errorMessage.set(catalogueText(0x50000012, m_localeId));
        return;
    }
    // retVal is checked only after the commit, so whatever the procedure did is kept even when
    // this answers an error.
    if (row.retVal == kDeletionRefused) {
        m_event.DebugLvl(1, kJobOpTag, "DeleteMultipleBackupByJobCopy stored procedure retured Value [%d]", row.retVal);
        outcome.errorCode.set(kDeletionRefusedCode);
        outcome.errorMessage.set(catalogueText(kDeletionRefusedText, m_localeId));
        return;
    }
    if (row.retVal != 0) {
        m_event.DebugLvl(1, kJobOpTag, "DeleteMultipleBackupByJobCopy stored procedure retured Value [%d]", row.retVal);
        outcome.errorCode.set(row.retVal);
        outcome.errorMessage.set(catalogueText(0x230006ec, m_localeId));
        return;
    }
    // No skipped job means full success, answered as code 0.
    if (row.skippedCode == 0) {
        outcome.errorCode.set(0);
        return;
    }
    m_event.DebugLvl(3, kJobOpTag, "Returned String from DeleteMultipleBackupByJobCopy [%s] and skippedCode [%d]",
                     row.errorString, row.skippedCode);
    char conjunction[10] = "";
    EvGetLocText(0x2300099e, conjunction, sizeof conjunction, m_localeId);
    // Clearing each reason's bit tells when the last known reason is reached, so the conjunction
    // goes before it and commas before the others. Example: skippedCode 0x61 gives the texts for
    // 0x1, then 0x40, then 0x20, as "A, B <conjunction> C". A bit outside the table never clears,
    // so then every separator is a comma.
    int remaining = row.skippedCode;
    std::string reasons;
    for (const auto& reason : kSkipReasons) {
        if ((row.skippedCode & reason.bit) == 0) continue;
        remaining &= ~reason.bit;
        if (!reasons.empty()) reasons += remaining != 0 ? ", " : std::string(" ") + conjunction + " ";
        reasons += catalogueText(reason.text, m_localeId);
    }
    // The answer's code is the skippedCode bitmask itself, and its message is text 0x2300099f
    // filled with the joined reasons.
    const std::string message = catalogueText(0x2300099f, m_localeId, reasons);
    m_event.DebugLvl(1, kJobOpTag, "Some jobs skipped for deletion with reason [%s]", reasons.c_str());
    outcome.errorCode.set(row.skippedCode);
    outcome.errorMessage.set(message);
}

// Passes every job as (job id, its own zonera id, stored copy id) to ArchPinJobsOnCopy in one
// transaction with the audit record. Any procedure error, nonzero answer or audit failure rolls
// everything back.
void EvArchMgrXML::pinOrUnpinJobsOfCopies(bool pin, long long pinUntil, const std::vector<RequestedJob>& jobs,
                                          const std::vector<JobOperationCopy>& copies,
                                          const std::map<int, size_t>& copyIndex, App::GenericResp& outcome) {
    std::vector<PinJobInfo> list;
    // Per policy, per copy, the copy's job list; both ordered by id for the audit.
    std::map<int, std::map<int, std::vector<long long>>> jobsByCopy;
    // std::map keeps policies and copies in ascending id order; job ids stay in request order.
    for (const RequestedJob& job : jobs) {
        const JobOperationCopy& copy = copies[copyIndex.at(job.copyId)];
        list.push_back({job.jobId, job.zoneraId, copy.copyId});
        jobsByCopy[copy.policyId][copy.copyId].push_back(job.jobId);
    }
    // Every database failure answers kDatabaseFailure with text 0x50000012 and logs what, filled
    // with text.
    auto databaseError = [&](const char* what, const char* text) {
        m_event.Error(kJobOpTag, what, text);
        outcome.errorCode.set(kDatabaseFailure);
        outcome.errorMessage.set(catalogueText(0x50000012, m_localeId));
    };
    DBtran tran;
    ArchPinJobsOnCopy procedure(&tran);
    if (int rc = tran.startTran()) return databaseError("Error starting transaction for pinOrUnpinJobsOnCopy: %s",
                                                       tran.getErrorStr(rc));
    procedure.setValues(pin ? 1 : 0, pinUntil, static_cast<int>(m_userId), pinJobsXml(list).c_str());
    // Rolled back explicitly before answering, as are the later failures.
    if (int rc = getOneRow(&procedure, false, -1, 0)) {
        tran.rollbackTran();
        return databaseError("Error in pinOrUnpinJobsOnCopy: %s", procedure.getErrorStr(rc));
    }
    // A job the procedure could not pin fails the whole request: nothing is pinned, so the answer never
    // reports as done what was only partly done.
    if (const int answer = procedure.getDataPtr()->r_retVal; answer != 0) {
        tran.rollbackTran();
        unsigned long text = 0x23000cbc;
        // Answer 9 gets its own text; answers 195 and 203 keep text 0x23000cbc; any other answer
        // gets the pin or unpin failure text.
        if (answer == 9) {
            m_event.Error(kJobOpTag, "Error in ArMgrKH::pinOrUnpinJobsOnCopy: Job is not available on the Copy");
            text = 0x23000d85;
        } else if (answer == 195) {
            m_event.Error(kJobOpTag,
                          "Error in ArMgrKH::pinOrUnpinJobsOnCopy: This option is not applicable to Index Backups");
        } else if (answer == 203) {
            m_event.Error(kJobOpTag, "Error in ArMgrKH::pinOrUnpinJobsOnCopy: Job is not available on the Copy and "
                                     "this option is not applicable to Index Backups");
        } else {
            m_event.Error(kJobOpTag, "Error in ArMgrKH::pinOrUnpinJobsOnCopy: answer [%d]", answer);
            text = pin ? 0x23000188 : 0x23000189;
        }
        outcome.errorCode.set(answer);
        // The code is the procedure's answer. The text is filled with the last requested job's id,
        // or 0 when there are no jobs.
        outcome.errorMessage.set(catalogueText(text, m_localeId, std::to_string(jobs.empty() ? 0 : jobs.back().jobId)));
        return;
    }
    // The record goes in the pin's own transaction: without it nothing is pinned.
    VuZezAudit audit(nullptr);
    // One audit record covers the whole request, with the operation code chosen by pin or unpin.
    audit.setGUIAuditOperation(pin ? 0x54000018 : 0x54000019, static_cast<std::int32_t>(m_userId));
    for (const auto& [policyId, byCopy] : jobsByCopy) {
        audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
        // The policy name is taken from the first copy of that policy.
        addAuditParam(audit, m_eventMessage, 0x5500001a,
                      copies[copyIndex.at(byCopy.begin()->first)].policyName.c_str());
        for (const auto& [copyId, ids] : byCopy) {
            addAuditParam(audit, m_eventMessage, 0x5500001b, copies[copyIndex.at(copyId)].copyName.c_str());
            // A pin with a positive pinUntil records its time as text; a pin without one records
            // 0x5500048d instead; an unpin records neither.
            if (pin && pinUntil > 0) {
                char when[kTwTimeTextSize] = "";
                addAuditParam(audit, m_eventMessage, 0x5500048c, static_cast<const char*>(TwTime(pinUntil, when, 0)));
            } else if (pin) {
                addAuditParam(audit, m_eventMessage, 0x5500048d);
            }
            // Each chunk from jobIdChunks becomes one audit parameter.
            for (const std::string& chunk : jobIdChunks(ids))
                addAuditParam(audit, m_eventMessage, 0x5500069d, chunk.c_str());
        }
    }
    if (audit.guiAudit(0) != 0) {
        tran.rollbackTran();
        return databaseError("The audit record of the pin was not written%s; nothing is pinned.", "");
    }
    if (int rc = tran.commitTran()) return databaseError("Error in pinOrUnpinJobsOnCopy: %s", tran.getErrorStr(rc));
    // Code 0 is set only after both the record and the pin are committed.
    outcome.errorCode.set(0);
}
