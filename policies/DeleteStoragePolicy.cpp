/*
 * Deletes a storage policy on request. onMsgDeleteArchiveGroup reads the request, checks for
 * archive jobs, settles the stored policy name, checks the delete right and calls
 * deleteArchiveGroup. It writes the answer into xml with dumpGenericArchiveGroupResp both when
 * deleteArchiveGroup refuses and when it succeeds. deleteArchiveGroup asks the archive manager
 * whether the policy can go and maps each reason code to a refusal, to a job-only deletion, or to
 * the full deletion. The full deletion moves subclients to the holder policy, kills jobs, deletes
 * the policy and writes its change record in one transaction on the handler. Libraries collected
 * along the way are offered for removal only after the deletion returns true.
 */
#include <string>
#include <vector>

#include "Db/Proc/AppPlanGetEntityPlanName.h"
#include "Db/Proc/archGroupCopyDeleteAllJobs.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/ChangeRecord.h"
#include "core/DbSchema.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/events/EvEventArguments.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "host/services/XMLHandler.h"
#include "managers/AdaptersBase.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ERAppId.h"
#include "managers/MMLibraryDB.h"
#include "messages/App/Associations.h"
#include "messages/App/DeleteStoragePolicyReq.h"
#include "messages/MediaManager/CheckForArchiveJobReq.h"
#include "messages/VUZez/ConfigureStorageLibraryReq.h"
#include "rules/DeletionTexts.h"

using namespace requestframe;

namespace {

constexpr const char* kWorker = "EvArchMgrXML::deleteArchiveGroup";
constexpr int kKindOfEndpointPolicy = 2;
constexpr int kPolicyDeleted = 0x54000006;  // audit operations
constexpr int kJobsDeleted = 0x54000013;
constexpr int kJobManagerDetail = -1000;
// Bits that librariesOfDefaultCopy tests in the default copy's dedupeFlags and extendedFlags
// words.
constexpr long long kDedupeStoreOnTape = 0x10000000;
constexpr long long kCloudStorage = 0x1000;
// Pushes first onto the event before InfoEvent raises id, so the event carries the name as its
// argument.
void infoEvent(EvEvent& event, unsigned long id, const std::string& first) {
    event << first.c_str();
    event.InfoEvent(id, 0, 0);
}

// A refusal whose text is the catalogue text of its id without arguments.
bool simpleRefusal(EvArchMgrXML& handler, long long id) {
    // setError fills m_errorText before it is logged, so the log line and the answer carry the
    // same text.
    setError(handler, id);
    handler.m_event.Error(kWorker, "%s", handler.m_errorText.c_str());
    return false;
}

// Refusal for jobs that block the deletion. The event always carries the full job list. The
// answer's text switches to catalogue id 0x23000e23 with deletions::shownJobList when
// jobListIsLong holds. The error code stays 0x41000070 in both cases.
bool jobListRefusal(EvArchMgrXML& handler, const std::string& policyName, const std::string& jobs) {
    handler.m_event << policyName.c_str() << jobs.c_str();
    handler.m_event.InfoEvent(0x41000070, 0, 0);
    const std::string text =
        deletions::jobListIsLong(jobs)
            ? catalogueText(0x23000e23, handler.m_localeId, policyName, deletions::shownJobList(jobs))
            : catalogueText(0x41000070, handler.m_localeId, policyName, jobs);
    handler.m_event.Error(kWorker, "%s", text.c_str());
    handler.m_errorCode = 0x41000070;
    handler.m_errorText = text;
    return false;
}

// Refusal for a policy still in use. When the reply's associations XML is empty or fails to parse,
// the generic 0x5000008a text is used; otherwise the parsed associations are listed through
// deletions::refusalList under 0x5000010e.
bool associationRefusal(EvArchMgrXML& handler, const std::string& associationsXml) {
    App::Associations associations;
    if (associationsXml.empty() || associations.unserialize(associationsXml) != 0)
        return simpleRefusal(handler, 0x5000008a);
    setError(handler, 0x5000010e,
             deletions::refusalList(handler.m_localeId, associations.associations.get()));
    handler.m_event.Error(kWorker, "%s", handler.m_errorText.c_str());
    return false;
}

// Refusal naming the plan that holds the policy. The lookup is by policy id over both entity
// types, given as one comma-joined string. When it fails, the error is logged and the refusal is
// still set, with an empty plan name.
bool planRefusal(EvArchMgrXML& handler, int policyId, const std::string& policyName) {
    AppPlanGetEntityPlanName plan(nullptr);
    const std::string types = std::string("Storage policy") + " , " + "Log storage policy";
    plan.setValues(types.c_str(), policyId);
    std::string planName;
    if (int rc = getOneRow(&plan, false, -1, 0); rc != 0)
        handler.m_event.Error("deleteArchiveGroup",
                              "Error [%d] return from AppPlanGetEntityPlanName for storage policyId Id [%d].",
                              rc, policyId);
    else
        planName = plan.getDataPtr()->planName;
    setError(handler, 0x23000d17, policyName, planName);
    return false;
}

// The ids of the disk and cloud libraries the policy's default copy writes to, when it is a copy whose
// libraries were made for it; "" when there are none or they cannot be read.
std::string librariesOfDefaultCopy(EvArchMgrXML& handler, int policyId, const std::string& policyName) {
    // Reads the copy that the policy's archGroup row names as defaultCopy; an unreadable row is a
    // soft error and yields no libraries.
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id IN (SELECT defaultCopy from archGroup(READUNCOMMITTED) where id = %d)", policyId);
    if (getOneRow(&copy, false, -1, 0) != 0) {
        handler.m_event.Error(kWorker,
                              "Soft Error: Failed to fetch default copy details storage policy [%s].",
                              policyName.c_str());
        return std::string();
    }
    const ArchGroupCopy_t& row = *copy.getDataPtr();
    // Only a copy with the dedupe-on-tape bit in dedupeFlags or the cloud bit in extendedFlags
    // goes on to the library lookup; any other copy returns "".
    if (!(row.dedupeFlags & kDedupeStoreOnTape) && !(row.extendedFlags & kCloudStorage)) return std::string();
    MMDebug mmLog;
    std::vector<MMLibrary_t> libraries;
    if (MMLibraryDB(mmLog).getMagLibListByCopyId(row.id, libraries, nullptr) != 0) {
        handler.m_event.Error(kWorker,
                              "Soft Error: Failed to fetch Mag/Cloud Libs associated to storage policy [%s].",
                              policyName.c_str());
        return std::string();
    }
    // Joins the ids with commas: libraries 5 and 9 give "5,9", which offerLibraryRemoval places
    // inside its IN (...) condition.
    std::string ids;
    for (const MMLibrary_t& library : libraries)
        ids += (ids.empty() ? "" : ",") + std::to_string(library.LibraryId);
    return ids;
}

// Asks the host to remove each of the libraries that no data path uses any more. Best effort: failures
// are only logged.
void offerLibraryRemoval(EvArchMgrXML& handler, const std::string& libraryIds,
                         const xj::Object<TwEntities::ProcessingInstructionInfo>& header) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgDeleteArchiveGroup";
    // The condition keeps only those listed libraries that no data path reaches through a drive
    // pool and its master pool.
    MMLibrary libraries(nullptr);
    libraries.setIsolationType(4);
    // The id list is our own, built from library ids.
    libraries.setWhere(
        "LibraryId IN (%s)AND NOT EXISTS(SELECT 1 FROM MMDataPath DP (READUNCOMMITTED)INNER JOIN "
        "MMDrivePool D (READUNCOMMITTED) ON D.DrivePoolId = DP.DrivePoolId INNER JOIN MMMasterPool MP "
        "(READUNCOMMITTED) ON MP.MasterPoolId = D.MasterPoolId WHERE MP.LibraryId = "
        "MMLibrary.LibraryId )",
        libraryIds.c_str());
    int fetched = 0;
    // Each matching library gets its own request, and a failure on one library does not stop the
    // rest.
    while (getNextRow(&libraries, &fetched, -1, 0) == 0) {
        const MMLibrary_t& row = *libraries.getDataPtr();
        VUZez::ConfigureStorageLibraryReq request;
        // The request carries the incoming request's header and is sent as the requesting user.
        request.header = header;
        request.library.edit().libraryId.set(row.LibraryId);
        request.library.edit().aliasName.set(row.AliasName);
        request.library.edit().configValue.set(2);
        request.operation.set(1);
        std::string text;
        // A library whose request cannot be serialized is skipped with a log line.
        if (request.serialize(text) != 0) {
            handler.m_event.Error(kTag, "Soft failure: Failed to serialize the XML for deleting library.");
            continue;
        }
        std::string reply;
        // Both outcomes are logged through Error; on failure the reply text is logged with the
        // library's id and alias.
        if (XMLHandler().handleXMLReq(static_cast<unsigned long long>(handler.m_userId), request.getTagID(),
                                      text, reply, std::string(), 0) != 0)
            handler.m_event.Error(
                kTag, "Soft Failure: Failed to send XML request to delete library[%d-%s], errorString[%s].",
                row.LibraryId, row.AliasName, reply.c_str());
        else
            handler.m_event.Error(kTag, "XML request to delete library[%d-%s] submitted successfully.",
                                  row.LibraryId, row.AliasName);
    }
}

// Reason 100: the policy's jobs are deleted instead of the policy, audited and announced; the answer
// carries the text with status 1 and no error code.
bool deleteAllJobs(EvArchMgrXML& handler, int policyId, const std::string& policyName) {
    // The jobs' deletion and its record commit together.
    if (!handler.startTransaction()) return false;
    // A nonzero retVal in the procedure's row counts as failure just like a failed call, and
    // becomes rc.
    ArchGroupCopyDeleteAllJobs jobs(nullptr);
    jobs.setValues(policyId, 0);
    int rc = getOneRow(&jobs, false, -1, 0);
    if (rc == 0 && jobs.getDataPtr()->retVal != 0) {
        handler.m_event.Error(
            kWorker, "ArchGroupCopyDeleteAllJobs stored procedure for archGroupId [%d] returns dberror [%d]",
            policyId, jobs.getDataPtr()->retVal);
        rc = jobs.getDataPtr()->retVal;
    }
    // Either kind of failure answers with the generic 0x50000017 text.
    if (rc != 0) return simpleRefusal(handler, 0x50000017);

    // The text id depends on whether deletions::hasNasControlHost holds for the policy; the same
    // id goes into the audit record and the info event.
    const unsigned long textId = deletions::hasNasControlHost(policyId) ? 0x2300113c : 0x230006c5;
    const std::string text = catalogueText(textId, handler.m_localeId, policyName);

    // The record says what happened: the policy's jobs went, the policy stays.
    handler.m_audit.clear();
    handler.m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    handler.m_audit.setGUIAuditOperation(kJobsDeleted, static_cast<std::int32_t>(handler.m_userId));
    addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001a, policyName.c_str());
    addAuditParam(handler.m_audit, handler.m_eventMessage, static_cast<std::int32_t>(textId),
                  policyName.c_str());
    // A change record that cannot be written rolls back the jobs' deletion with it.
    if (!changeRecordWritten(handler, handler.m_audit.guiAudit(0), kWorker)) {
        handler.rollbackTransaction();
        return false;
    }
    // deletions::commitDeletion ends the transaction; the event and the announcement follow only
    // when it succeeds.
    if (!deletions::commitDeletion(handler, kWorker)) return false;

    infoEvent(handler.m_event, textId, policyName);
    deletions::announceJobsDeletion(handler, kWorker, text);
    return true;
}

}  // namespace

// Returns true only when deleteArchiveGroup does, which includes the job-only deletion of reason
// 100.
bool EvArchMgrXML::onMsgDeleteArchiveGroup(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgDeleteArchiveGroup";
    App::DeleteStoragePolicyReq request;
    if (!readRequest(*this, kTag, xml, request)) return false;
    readHeader(*this, request.header);
    // A request whose numbers do not fit is refused with an answer written into xml.
    if (!requestNumbersFit(*this, kTag, request)) {
        dumpGenericArchiveGroupResp(xml);
        return false;
    }

    // One entity naming the policy id asks whether archive jobs ran under it; the answer only adds
    // a parameter to the audit record.
    MediaManager::CheckForArchiveJobReq check;
    TwEntities::GenericEntity& policyEntity = check.entities.add();
    policyEntity.entityType.set(TwEntities::kStoragePolicyEntity);
    policyEntity.storagePolicyId.set(request.storagePolicy.get().storagePolicyId.get());
    if (XJMessageBase::Initialize() != 0) {
        m_event.Error(kTag, "Error while Initializing XMLEncoder Object.");
        return false;
    }
    std::string checkText;
    if (check.serialize(checkText) != 0) {
        m_event.Error(kTag, "Serialize Failed.Input XML[%s]", checkText.c_str());
        return false;
    }
    ArchiveManagerKH manager(nullptr);
    bool hadArchiveJobs = false;
    // Any return other than 1 is logged and treated as no archive jobs, and the deletion goes on.
    if (manager.archiveJobExistanceCheck(checkText, hadArchiveJobs) != 1) {
        m_event.Error(kTag, "Failed to retrieve whether the archive group had any archive jobs");
        hadArchiveJobs = false;
    }

    // The change alert is started before the name is settled; its zonera and policy are set once
    // it is.
    startChangeAlert(m_alert, m_userId);
    const int policyId = static_cast<int>(request.storagePolicy.get().storagePolicyId.get());
    // The policy is named as it is stored: the request's name would let the trail name another policy.
    std::string policyName = request.storagePolicy.get().storagePolicyName.get();
    // For a positive id the stored name replaces the request's. When that lookup fails, the
    // request's name is kept if it has one, and only an empty name refuses with 0x23000db1. An id
    // below 1 keeps the request's name as given.
    if (policyId >= 1) {
        std::string stored;
        if (int rc = manager.getArchGroupNameById(stored, policyId, nullptr); rc == 0) {
            policyName = stored;
        } else if (policyName.empty()) {
            m_event.DebugLvl(1, kTag, "getArchGroupNameById failed for archGroupId [%d], retCode = [%d]",
                             policyId, rc);
            setError(*this, 0x23000db1, std::to_string(policyId));
            dumpResponse(xml, nullptr);
            return false;
        }
    }
    m_zoneraId = zoneraOf(request.zonera);
    m_alert.setZoneraId(m_zoneraId, nullptr);
    m_alert.setStorPolicyId(policyId, policyName.c_str());

    std::string reason;
    // refusePermission gets the answer writer as a callback so that a refused right is answered
    // too.
    if (!holdsPolicyRight(*this, kDeleteRight, policyId, true, reason)) {
        refusePermission(*this, kTag, reason, policyId, policyName,
                         [&] { dumpGenericArchiveGroupResp(xml); });
        return false;
    }

    // Filled by deleteArchiveGroup only on the full deletion; it stays empty on a refusal and on
    // the job-only deletion.
    std::string libraries;
    if (!deleteArchiveGroup(policyId, policyName, hadArchiveJobs, libraries)) {
        dumpGenericArchiveGroupResp(xml);
        return false;
    }
    // Offered only after deleteArchiveGroup returns true, which on the full path comes after the
    // commit.
    if (!libraries.empty()) offerLibraryRemoval(*this, libraries, request.header);
    dumpGenericArchiveGroupResp(xml);
    return true;
}

// The holder check and canDeletePolicyOrCopy come first. On reason 0, the subclient move, the job
// kills, the deletion and its change record run in one transaction, committed only when all of
// them succeed.
bool EvArchMgrXML::deleteArchiveGroup(int policyId, std::string policyName, bool hadArchiveJobs,
                                      std::string& libraries) {
    // Cleared first so that every refusal hands back an empty list.
    libraries.clear();
    // The holder takes the subclients of deleted policies: it cannot go itself.
    if (policyId == kHolderPolicyId) return simpleRefusal(*this, 0x50000017);
    ArchiveManagerKH manager(nullptr);
    DeleteArchGroupCopyArgs_t args;
    args.archGroupId = policyId;
    DeleteArchGroupCopyRet_t ret;
    // A failed check, as opposed to a refusing reason, gets the 0x4100001e text in locale 0 and
    // sets the code directly.
    if (manager.canDeletePolicyOrCopy(&args, &ret) != 0) {
        const std::string text = catalogueText(0x4100001e, 0, policyName);
        m_event.Error(kWorker, "%s", text.c_str());
        m_errorCode = 0x4100001e;
        m_errorText = text;
        return false;
    }

    // Each nonzero reasonCode ends the call here and only 0 reaches the deletion; any code not
    // listed falls to the generic 0x50000017 refusal.
    switch (ret.reasonCode) {
        case 0:
            break;
        case 26:
            return jobListRefusal(*this, policyName, ret.runningJobs);
        case 57:
            return simpleRefusal(*this, 0x50000049);
        case 66:
            return simpleRefusal(*this, 0x41000020);
        case 67:
            m_event.Error(kWorker, "%s", catalogueText(0x41000019, 0, policyId, policyName).c_str());
            m_event << policyName.c_str() << static_cast<unsigned long>(0x230000bb);
            m_event.InfoEvent(0x230000fb, 0, 0);
            setError(*this, 0x230000bb);
            return false;
        case 85:
            return simpleRefusal(*this, 0x23000506);
        case 92:
            return simpleRefusal(*this, 0x23000662);
        case 95:
            return simpleRefusal(*this, 0x23000668);
        // Deletes the policy's jobs instead; on success it returns true with no libraries.
        case 100:
            return deleteAllJobs(*this, policyId, policyName);
        case 110:
            return associationRefusal(*this, ret.associationsXml);
        case 111:
            return simpleRefusal(*this, 0x2300077a);
        case 194:
            return simpleRefusal(*this, 0x23000ca1);
        case 229:
            return simpleRefusal(*this, 0x41000073);
        case 0x1000000B:
            return planRefusal(*this, policyId, policyName);
        default:
            return simpleRefusal(*this, 0x50000017);
    }

    // The subclients' move and the jobs' stop belong to the deletion: undone with it when it fails.
    if (!startTransaction()) return false;
    // Subclients move to the holder policy only when the policy has associations and its kind is
    // not kKindOfEndpointPolicy. A failed move rolls back and answers with 0x23000155.
    if (ret.kind != kKindOfEndpointPolicy && ret.hasAssociations &&
        ApplicationQuery().updateAppIdsSPs(static_cast<unsigned long long>(policyId), kHolderPolicyId,
                                           m_tran) != 0) {
        m_event.Error(kWorker, "%s", catalogueText(0x41000009, 0, policyName).c_str());
        setError(*this, 0x23000155, policyName);
        rollbackTransaction();
        return false;
    }
    // A failed kill undoes the subclient move, then refuses with the list of jobs that were to be
    // killed.
    if (manager.killJobs(ret.jobsToKill, "Killed as part of associated storage policy/copy deletion") != 0) {
        rollbackTransaction();
        return jobListRefusal(*this, policyName, ret.jobsToKill);
    }
    // Read before deletePolicy runs; a failure here is soft and only leaves the list empty.
    libraries = librariesOfDefaultCopy(*this, policyId, policyName);

    m_event.Debug(kWorker, "Start deleting storage policy [%s].", policyName.c_str());
    // deletePolicy works inside the handler's transaction, so the rollback below undoes the
    // earlier steps along with it.
    args.transaction = m_tran;
    if (int rc = manager.deletePolicy(&args, &ret, static_cast<int>(m_userId)); rc != 0) {
        rollbackTransaction();
        std::string text;
        // A detailCode of kJobManagerDetail embeds the job manager's text in 0x23000ec0. Any other
        // failure gets 0x230000ba, with 0x41000021 as the event's argument.
        if (ret.detailCode == kJobManagerDetail) {
            const std::string jobManagerText = catalogueText(0x3e000a9f, m_localeId);
            text = catalogueText(0x23000ec0, m_localeId, policyName, jobManagerText);
            m_event << policyName.c_str() << jobManagerText.c_str();
            m_event.InfoEvent(0x23000ec0, 0, 0);
        } else {
            text = catalogueText(0x230000ba, m_localeId, policyName);
            m_event << policyName.c_str() << static_cast<unsigned long>(0x41000021);
            m_event.InfoEvent(0x230000fb, 0, 0);
        }
        // For an endpoint-kind policy, ERAppId().setERArchiveGroup is called with the policy id
        // after the rollback.
        if (ret.kind == kKindOfEndpointPolicy) ERAppId().setERArchiveGroup(policyId, nullptr);
        m_errorType = kErrorSet;
        m_errorText = text;
        // The code answered is deletePolicy's own return, not a catalogue id.
        m_errorCode = rc;
        return false;
    }
    // The deletion and its record commit together.
    m_audit.clear();
    m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    m_audit.setGUIAuditOperation(kPolicyDeleted, static_cast<std::int32_t>(m_userId));
    addAuditParam(m_audit, m_eventMessage, 0x5500001a, policyName.c_str());
    // hadArchiveJobs adds one audit parameter, 0x55000635, with no argument.
    if (hadArchiveJobs) addAuditParam(m_audit, m_eventMessage, 0x55000635);
    // A change record that cannot be written rolls the whole deletion back.
    if (!changeRecordWritten(*this, m_audit.guiAudit(0), kWorker)) {
        m_errorType = kErrorSet;
        rollbackTransaction();
        return false;
    }
    // Nothing is rolled back past this point; a failed commit answers with 0x230000ba.
    if (commitTransaction() != 0) {
        setError(*this, 0x230000ba, policyName);
        m_errorType = kErrorSet;
        m_event.Error(kWorker, "The deletion of storage policy [%s] could not be committed.",
                      policyName.c_str());
        return false;
    }
    m_event.Debug(kWorker, "Deleted Storage Policy [%s].", policyName.c_str());
    // After the commit, the info event and the change alert report the deletion. A failed alert is
    // only logged, and the call still returns true.
    infoEvent(m_event, 0x230000fc, policyName);
    m_alert.getMsgString() += "Storage Policy was deleted[" + policyName + "].\n";
    if (sendChangeAlert(m_alert) != 0) m_event.Error(kWorker, "The alert of the deletion could not be sent.");
    return true;
}
