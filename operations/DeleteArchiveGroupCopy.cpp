// Deleting one copy of a storage policy by XML request: the right on the copy, the check whose reason
// decides what happens (the deletion, the deletion of the copy's jobs, or a refusal naming the reason), and
// the deletion itself with its record, its alert and the jobs it stops.
#include <string>

#include "Db/Proc/archGroupCopyDeleteAllJobs.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/RequestNumbers.h"
#include "core/events/EvEventArguments.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/support/TwEntityType.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/App/Associations.h"
#include "messages/App/DeleteStoragePolicyCopyReq.h"
#include "rules/DeletionTexts.h"

using namespace requestframe;

namespace {

// Log tag of the request handler; kWorker tags every message of the worker and of the helpers
// below it.
constexpr const char* kTag = "EvArchMgrXML::onMsgDeleteArchiveGroupCopy";
constexpr const char* kWorker = "EvArchMgrXML::deleteArchiveGroupCopy";
// The operation number handed to refuseCopyRequest when the handler's first test of the right
// fails.
constexpr int kDeleteOperation = 2;
constexpr int kCopyDeleted = 0x5400000d;  // audit operations
constexpr int kJobsDeleted = 0x54000013;
// kRefusedByReason is the error code of every refusal that names a reason, of the associations
// refusal and of failDeletion; kRunningJobs serves as both the event id and the error code of the
// job-list refusal.
constexpr long long kRefusedByReason = 0x2300014d;
constexpr long long kRunningJobs = 0x4100006f;
// The detail code of a failed deleteCopy that selects the branch with its own catalogue text and
// error code instead of failDeletion.
constexpr int kJobManagerDetail = -1000;

// What the check's reason makes of the request.
enum class Outcome { kDelete, kRunningJobs, kDeleteJobs, kSnapOrNot, kAssociations, kRefuse };

// Maps one reason code of canDeletePolicyOrCopy to what the worker does; argument is read only for
// kRefuse rows and is zero in all others.
struct ReasonRow {
    int reason;
    Outcome outcome;
    unsigned long argument;  // the reason's message id, for a plain refusal
};

// Every reason the check may answer; any other fails with the general message.
constexpr ReasonRow kReasons[] = {
    {0, Outcome::kDelete, 0},
    {16, Outcome::kRefuse, 0x23000436},
    {17, Outcome::kRefuse, 0x23000437},
    {26, Outcome::kRunningJobs, 0},
    {27, Outcome::kRefuse, 0x23000272},
    {57, Outcome::kRefuse, 0x50000049},
    {82, Outcome::kRefuse, 0x230004fb},
    {85, Outcome::kRefuse, 0x23000506},
    {92, Outcome::kRefuse, 0x23000662},
    {99, Outcome::kRefuse, 0x230006fd},
    {100, Outcome::kDeleteJobs, 0},
    {102, Outcome::kRefuse, 0x230006c7},
    {103, Outcome::kSnapOrNot, 0},
    {110, Outcome::kAssociations, 0},
    {138, Outcome::kRefuse, 0x23000933},
    {146, Outcome::kRefuse, 0x2300094c},
    {212, Outcome::kRefuse, 0x500000ea},
    {213, Outcome::kRefuse, 0x500000e9},
};

// Linear search of kReasons that returns the first row with this reason. The table's reason codes
// are unique, so the order of its rows does not matter. Null for an unlisted reason, which the
// worker turns into failDeletion.
const ReasonRow* reasonRow(int reason) {
    for (const ReasonRow& row : kReasons)
        if (row.reason == reason) return &row;
    return nullptr;
}

// A refusal naming its reason's message: error type 1, error 0x2300014d.
bool refuseByReason(EvArchMgrXML& handler, const std::string& copyName, unsigned long argument) {
    // setError stores the copy name with the reason's message id, and the event gets the same two
    // values before it is raised. It returns false so that callers can return its result directly.
    setError(handler, kRefusedByReason, copyName, argument);
    handler.m_event << copyName.c_str() << argument;
    handler.m_event.InfoEvent(static_cast<unsigned long>(kRefusedByReason), 0, 0);
    handler.m_errorType = EvArchMgrXML::kErrorSet;
    return false;
}

// A job list that stands in the way: the whole list in the event, cut in the answer when it is long.
bool refuseJobList(EvArchMgrXML& handler, const std::string& copyName, const std::string& jobs) {
    // The event always carries the full list. The answer switches to a different catalogue text
    // with a shortened list when jobListIsLong says the list is long.
    handler.m_event << copyName.c_str() << jobs.c_str();
    handler.m_event.InfoEvent(static_cast<unsigned long>(kRunningJobs), 0, 0);
    handler.m_errorText =
        deletions::jobListIsLong(jobs)
            ? catalogueText(0x23000e22, handler.m_localeId, copyName, deletions::shownJobList(jobs))
            : catalogueText(kRunningJobs, handler.m_localeId, copyName, jobs);
    handler.m_errorType = EvArchMgrXML::kErrorSet;
    handler.m_errorCode = kRunningJobs;
    return false;
}

// A deletion that failed for no reason the check names.
bool failDeletion(EvArchMgrXML& handler, const std::string& copyName) {
    // Unlike the other refusals, this leaves m_errorType as it is. It sets the locale's text and
    // kRefusedByReason as the code.
    handler.m_event << copyName.c_str();
    handler.m_event.InfoEvent(0x2300011e, 0, 0);
    handler.m_event.Error(kWorker, "Delete Archive Group Copy failed");
    handler.m_errorText = catalogueText(0x230000c2, handler.m_localeId, copyName);
    handler.m_errorCode = kRefusedByReason;
    return false;
}

// Reason 103: the copy's row is read only to pick between two refusal messages by isSnapCopy. A
// failed read logs the row code and the database's error text and sets a separate error instead of
// refusing by reason.
bool refuseSnapOrNot(EvArchMgrXML& handler, int copyId, const std::string& copyName) {
    ArchGroupCopy copy(nullptr);
    copy.setWhere("id = %d", copyId);
    if (const int rc = getOneRow(&copy, false, -1, 0); rc != 0) {
        handler.m_event.Error(kWorker, "Failed to get copy properties for copy [%d] with error [%d]: %s]",
                              copyId, rc, copy.getErrorStr(rc));
        setError(handler, 0x230004d6);
        return false;
    }
    return refuseByReason(handler, copyName, copy.getDataPtr()->isSnapCopy != 0 ? 0x23000800 : 0x23000421);
}

// Reason 110: the check's associations XML lists what still ties to the copy. Empty or unparsable
// XML falls back to a plain refusal by reason. Otherwise the answer's text is built from the list
// formatted in the user's locale.
bool refuseAssociations(EvArchMgrXML& handler, const std::string& copyName, const std::string& xml) {
    App::Associations associations;
    if (xml.empty() || associations.unserialize(xml) != 0)
        return refuseByReason(handler, copyName, 0x500000fe);
    const std::string list = deletions::refusalList(handler.m_localeId, associations.associations.get());
    handler.m_errorText = catalogueText(0x5000010d, handler.m_localeId, list);
    handler.m_errorType = EvArchMgrXML::kErrorSet;
    handler.m_errorCode = kRefusedByReason;
    return false;
}

// The copy's record: policy and copy named.
bool writeCopyRecord(EvArchMgrXML& handler, int operation, int policyId, const std::string& policyName,
                     const std::string& copyName) {
    // The shared m_audit is cleared first so that no parameter of an earlier record carries over.
    // The record's entity is the policy, not the copy, with the policy and copy names as its two
    // parameters. Callers roll back when this returns false.
    handler.m_audit.clear();
    handler.m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    handler.m_audit.setGUIAuditOperation(operation, static_cast<std::int32_t>(handler.m_userId));
    addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001a, policyName.c_str());
    addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001b, copyName.c_str());
    return changeRecordWritten(handler, handler.m_audit.guiAudit(0), kWorker);
}

// The right to delete the copy, or with the media-agent check on, rights on the policy's media agents.
bool mayDeleteCopy(EvArchMgrXML& handler, long long copyId, long long policyId, std::string& reason) {
    // The delete right on the copy entity for this user in the handler's zone, with the policy id
    // passed beside the copy id.
    const ChangePermission asked{static_cast<unsigned int>(handler.m_userId),
                                 kDeleteRight,
                                 TwEntities::kStoragePolicyCopyEntity,
                                 copyId,
                                 handler.m_zoneraId,
                                 policyId};
    return testChangePermission(handler, handler.m_localeId, asked, reason);
}

std::string policyNameOf(EvArchMgrXML& handler, int policyId) {
    // The buffer starts empty, so a lookup that writes nothing yields an empty name.
    char name[1024] = "";
    handler.m_external.getArchiveGroupName(policyId, name, nullptr, nullptr);
    return name;
}

// Reason 100: every job of the copy goes, the copy stays. The jobs' deletion and its record commit
// together; the answer carries the text with status 1 and no error code.
bool deleteAllJobs(EvArchMgrXML& handler, int policyId, int copyId, const std::string& copyName) {
    // A transaction that does not start fails the request at once; this function sets no error of
    // its own for it.
    if (!handler.startTransaction()) return false;
    ArchGroupCopyDeleteAllJobs jobs(nullptr);
    jobs.setValues(policyId, copyId);
    int rc = getOneRow(&jobs, false, -1, 0);
    // A zero call code with a nonzero retVal from the procedure still counts as a failure. retVal
    // then replaces rc, so both kinds of failure reach the same rollback and error.
    if (rc == 0 && jobs.getDataPtr()->retVal != 0) {
        handler.m_event.Debug(kWorker,
                              "ArchGroupCopyDeleteAllJobs stored procedure for archGroupId [%d] copyId [%d] "
                              "returns dberror [%d] ",
                              policyId, copyId, jobs.getDataPtr()->retVal);
        rc = jobs.getDataPtr()->retVal;
    }
    if (rc != 0) {
        handler.rollbackTransaction();
        handler.m_event << copyName.c_str();
        handler.m_event.InfoEvent(0x2300011e, 0, 0);
        setError(handler, 0x230000c2, copyName);
        handler.m_errorType = EvArchMgrXML::kErrorSet;
        return false;
    }

    // Read after the jobs are gone but before the commit. The policy's name goes into the record,
    // the event and the announced text.
    const std::string policyName = policyNameOf(handler, policyId);
    // The policy's NAS control host decides the message id, and that same id serves both the event
    // and the announcement.
    const unsigned long textId = deletions::hasNasControlHost(policyId) ? 0x2300113b : 0x230006c6;
    // The record says what happened: the copy's jobs went, the copy stays.
    if (!writeCopyRecord(handler, kJobsDeleted, policyId, policyName, copyName)) {
        handler.rollbackTransaction();
        return false;
    }
    // When the commit fails, the function returns before any event or announcement.
    if (!deletions::commitDeletion(handler, kWorker)) return false;

    handler.m_event << policyName.c_str() << copyName.c_str();
    handler.m_event.InfoEvent(textId, 0, 0);
    deletions::announceJobsDeletion(handler, kWorker,
                                    catalogueText(textId, handler.m_localeId, policyName, copyName));
    return true;
}

}  // namespace

// Parses the request and tests the delete right before any work, then hands the parsed request to
// the worker. Every exit writes the generic answer: openCopyChange and refuseCopyRequest receive
// the writer as a callback, and the success path calls it after the worker.
bool EvArchMgrXML::onMsgDeleteArchiveGroupCopy(std::string& xml) {
    App::DeleteStoragePolicyCopyReq request;
    if (!openCopyChange(*this, kTag, xml, request, [&] { dumpGenericArchiveGroupResp(xml); })) return false;
    const TwEntities::StoragePolicyCopyEntity& copy = request.copy.get();
    const long long policyId = copy.storagePolicyId.get();
    const long long copyId = copy.copyId.get();

    std::string reason;
    if (!mayDeleteCopy(*this, copyId, policyId, reason))
        return refuseCopyRequest(*this, kTag, kDeleteOperation, copyId, copy.copyName.get(), reason,
                                 [&] { dumpGenericArchiveGroupResp(xml); });

    // The worker takes a pointer by reference, so a named pointer to the local request is needed.
    App::DeleteStoragePolicyCopyReq* parsed = &request;
    const bool deleted = deleteArchiveGroupCopy(parsed);
    // Written after the worker so that the answer carries whatever error fields the worker set.
    dumpGenericArchiveGroupResp(xml);
    return deleted;
}

// Runs the deletability check and dispatches on its reason. Only reason 0 goes on to a
// transaction, a second test of the right, the deletion, its record, the commit, the alert and the
// stopping of jobs. Every other reason returns from its helper with the error fields set.
bool EvArchMgrXML::deleteArchiveGroupCopy(App::DeleteStoragePolicyCopyReq*& request) {
    const int policyId = static_cast<int>(request->copy.get().storagePolicyId.get());
    const int copyId = static_cast<int>(request->copy.get().copyId.get());
    // The copy is named as it is stored: the request's name would let the trail name another copy.
    const std::string copyName = storedCopyName(copyId, request->copy.get().copyName.get());

    ArchiveManagerKH manager(nullptr);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = policyId;
    args.copyId = copyId;
    DeleteArchGroupCopyRet_t ret;
    // A nonzero result means the check itself failed, as distinct from a refusal by reason. The
    // text is built with locale 0 for both the log and the answer.
    if (manager.canDeletePolicyOrCopy(&args, &ret) != 0) {
        const std::string text = catalogueText(0x4100001e, 0, copyName);
        m_event.Error(kWorker, "%s", text.c_str());
        m_errorCode = 0x4100001e;
        m_errorText = text;
        return false;
    }

    const ReasonRow* row = reasonRow(ret.reasonCode);
    // A reason that no row lists fails with the general deletion message.
    if (!row) return failDeletion(*this, copyName);
    switch (row->outcome) {
        case Outcome::kDelete:
            break;
        case Outcome::kRunningJobs:
            return refuseJobList(*this, copyName, ret.runningJobs);
        case Outcome::kDeleteJobs:
            return deleteAllJobs(*this, policyId, copyId, copyName);
        case Outcome::kSnapOrNot:
            return refuseSnapOrNot(*this, copyId, copyName);
        case Outcome::kAssociations:
            return refuseAssociations(*this, copyName, ret.associationsXml);
        case Outcome::kRefuse:
            return refuseByReason(*this, copyName, row->argument);
    }

    // No check before this point opens a transaction, so the refusals by reason have nothing to
    // roll back.
    if (!startTransaction()) return false;
    std::string reason;
    // The right is tested again, now with the transaction open. A refusal rolls back and sends a
    // refusal alert that carries the copy's id and the checker's reason. A failed alert is only
    // logged, and the request fails either way.
    if (!mayDeleteCopy(*this, copyId, policyId, reason)) {
        m_event.Error(kWorker, "%s", reason.c_str());
        rollbackTransaction();
        m_errorCode = kPermissionDenied;
        m_errorText = reason;
        EvAlertEx refusal;
        refusal.setAlert(kChangeAlertId, nullptr);
        refusal.setCopyId(static_cast<unsigned long long>(copyId));
        char comment[2048] = "";
        std::snprintf(comment, sizeof comment, "Deletion of Storage Policy [%s] denied.\n\n%s\n",
                      copyName.c_str(), reason.c_str());
        if (sendRefusalAlert(refusal, comment) != 0)
            m_event.Error(kWorker, "The refusal alert could not be sent.");
        return false;
    }

    m_event.Debug(kWorker, "Start deleting storage policy copy [%s].", copyName.c_str());
    // The deletion runs in the handler's transaction, so the rollbacks below undo it together with
    // the record.
    args.transaction = m_tran;
    if (manager.deleteCopy(&args, &ret) != 0) {
        rollbackTransaction();
        // This detail gets its own text (the locale's reason appended to the copy's name) and a
        // fixed error code. Any other failure of deleteCopy goes to failDeletion.
        if (ret.detailCode == kJobManagerDetail) {
            const std::string why = catalogueText(0x3e000a9f, m_localeId);
            m_event << copyName.c_str() << why.c_str();
            m_event.InfoEvent(0x23000ebf, 0, 0);
            m_event.Error(kWorker, "Delete Archive Group Copy[%s] failed. Reason : %s", copyName.c_str(),
                          why.c_str());
            m_errorText = catalogueText(0x23000ebf, m_localeId, copyName, why);
            m_errorCode = 20134;
            return false;
        }
        return failDeletion(*this, copyName);
    }
    // The deletion and its record commit together; the waiting jobs are stopped only once the copy is
    // gone for good, so that a deletion that fails stops nothing.
    const std::string policyName = policyNameOf(*this, policyId);
    if (!writeCopyRecord(*this, kCopyDeleted, policyId, policyName, copyName)) {
        rollbackTransaction();
        return false;
    }
    if (!deletions::commitDeletion(*this, kWorker)) return false;

    m_event << copyName.c_str() << policyName.c_str();
    m_event.InfoEvent(0x2300011f, 0, 0);
    m_event.Debug(kWorker, "Deleted storage policy copy [%s].", copyName.c_str());
    // Appended to the message text of m_alert. A failed send is only logged, and the committed
    // deletion stands.
    m_alert.getMsgString() += "Deleted storage policy copy [" + copyName + "].\n";
    if (sendChangeAlert(m_alert) != 0) m_event.Error(kWorker, "The alert of the deletion could not be sent.");

    // Stopping the jobs after the commit cannot undo the deletion. A failure only sets the error
    // text and a warning on the committed change, and the request still returns true.
    if (!ret.jobsToKill.empty() &&
        manager.killJobs(ret.jobsToKill, "Killed as part of associated storage policy/copy deletion") != 0) {
        m_errorText = "The jobs [" + deletions::shownJobList(ret.jobsToKill) +
                      "] that the deletion stops could not be stopped: " + manager.getErrorText();
        warnOnCommittedChange(*this, "Deleted storage policy copy [" + copyName + "].",
                              CommittedWarning::kWarningField, kWorker);
    }
    return true;
}
