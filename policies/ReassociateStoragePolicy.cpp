/*
 * Moves the subclients of one storage policy, either a listed subset or all of them, to another
 * policy. onMsgReassociateArchiveGroup reads the request and checks the update right on both
 * policies. Once the request has been read, it answers through dumpResponse on every path;
 * reassociateArchiveGroup does the work. The worker first checks the policies and subclients.
 * Then, in one transaction, it handles pending snapshot jobs, rewrites each subclient's data and
 * log policies and writes the audit record before committing. After the commit, forced or
 * synthetic fulls and the release of cached resources can only add warnings.
 */
#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Db/Cursor/archGroupAssociatedClients.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/archGroup.h"
#include "core/ChangeRecord.h"
#include "core/DbSchema.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/StoredNames.h"
#include "core/events/EvEventArguments.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/util/HtmlEscape.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/AdaptersBase.h"
#include "managers/ApplicationId.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/JMAppMgr.h"
#include "managers/MMResourceToJobDB.h"
#include "managers/TWManageDBForJM.h"
#include "messages/App/ReassociateStoragePolicyReq.h"
#include "policies/ReassociationSteps.h"

using namespace requestframe;

namespace {

// Tag for the worker's log lines, also passed to the reassociation helpers.
constexpr const char* kWorker = "EvArchMgrXML::reassociateArchiveGroup";
// The association check can return this code while still allowing the move; the move then only
// raises an event about pending data.
constexpr int kMuchDataToCopy = 0x500000cb;
constexpr long long kPendingCatalogWarning = 0x23001191;
constexpr int kDisabledForReassociation = 16;

// The moved subclients' details, one entity per row of the procedure, in its order.
std::vector<TwEntities::SubClientEntity> movedSubclients(EvArchMgrXML& handler, int oldPolicyId,
                                                         const std::vector<unsigned long>& listed) {
    // Builds the procedure's input: one element for the old policy wrapping one SubClientInfo
    // element per listed id, in list order. An empty list yields just the wrapper.
    char piece[1024];
    std::snprintf(piece, sizeof piece, "<SubclientAssociation archGrpId=\"%d\">", oldPolicyId);
    std::string text = piece;
    for (unsigned long id : listed) {
        std::snprintf(piece, sizeof piece, "<SubClientInfo  subclientId = \"%lu\"  policyType=\"%s\"  />", id,
                      "");
        text += piece;
    }
    text += "</SubclientAssociation>";
    return reassociation::associatedSubclients(handler, kWorker, text, nullptr);
}

// Whether a storage policy of that id exists. False, with error 0x50000012, when it cannot be told.

// The new data and log policies of a subclient moved from `oldId` to `newId`.
void movedPolicies(const APP_Application_t& row, int oldId, int newId, int& data, int& log) {
    // Example with old policy 5 and new policy 9: data 5, log 5 become 9, 9; data 5, log 7 become
    // 9, 7; data 7, log 5 become 7, 9. The last branch gives the log side to the new policy
    // without comparing it; the caller runs ofPolicy on the row first.
    if (row.dataArchGrpID == row.logArchGrpID) {
        data = log = newId;
    } else if (row.dataArchGrpID == oldId) {
        data = newId;
        log = row.logArchGrpID;
    } else {
        data = row.dataArchGrpID;
        log = newId;
    }
}

// The audit record of the move, written before its commit so that the two commit together: the old policy,
// the new one by its stored name (none below id 2), and the HTML lists of the moved subclients. False, with
// the error set, when it cannot be written.
bool auditMove(EvArchMgrXML& handler, int oldId, const std::string& oldName, int newId, bool all,
               const std::vector<TwEntities::SubClientEntity>& moved) {
    // Clears any earlier audit state, then names the old policy as the entity; the operation id
    // differs between a whole-policy move and a subset.
    handler.m_audit.clear();
    handler.m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, oldId);
    handler.m_audit.setGUIAuditOperation(all ? 0x5400000b : 0x5400000a,
                                         static_cast<std::int32_t>(handler.m_userId));
    addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001c, oldName.c_str());
    if (newId < 2) {
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x55000263);
    } else {
        char newName[1024] = "";
        handler.m_external.getArchiveGroupName(newId, newName, nullptr, nullptr);
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001d, static_cast<const char*>(newName));
    }
    // The moved subclients go in as one parameter per HTML list part that htmlLists returns.
    for (const std::string& part : reassociation::htmlLists(handler, moved))
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500059d, part.c_str());
    return changeRecordWritten(handler, handler.m_audit.guiAudit(0), kWorker);
}

}  // namespace

bool EvArchMgrXML::onMsgReassociateArchiveGroup(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgReassociateArchiveGroup";
    auto request = std::make_unique<App::ReassociateStoragePolicyReq>();
    // A request that cannot be read gets no response; every later exit answers through
    // dumpResponse.
    if (!readRequest(*this, kTag, xml, *request)) return false;
    readHeader(*this, request->header);
    if (!requestNumbersFit(*this, kTag, *request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    // The change alert is started before its zonera and policy are set on it.
    startChangeAlert(m_alert, m_userId);

    const int oldId = static_cast<int>(request->oldPolicy.get().storagePolicyId.get());
    const std::string oldName = request->oldPolicy.get().storagePolicyName.get();
    // The zonera is kept on the handler; the worker's ApplicationIds take it from there.
    m_zoneraId = zoneraOf(request->zonera);
    m_alert.setZoneraId(m_zoneraId, nullptr);
    m_alert.setStorPolicyId(oldId, nullptr);

    // Moving subclients changes both policies: the target needs the same right as the source. The holder
    // of subclients of no policy is nobody's: handing subclients over to it needs no right on it.
    const int newId = static_cast<int>(request->newPolicy.get().storagePolicyId.get());
    std::string reason;
    // Each refusal names the policy that was refused, old or new, and answers before the alert.
    if (!holdsPolicyRight(*this, kUpdateRight, oldId, true, reason)) {
        refusePermission(*this, kTag, reason, oldId, oldName, [&] { dumpResponse(xml, nullptr); });
        return false;
    }
    // A newId below 1, or the holder policy, skips the second test; both tests share the one
    // reason string.
    if (newId >= 1 && newId != kHolderPolicyId &&
        !holdsPolicyRight(*this, kUpdateRight, newId, true, reason)) {
        refusePermission(*this, kTag, reason, newId, request->newPolicy.get().storagePolicyName.get(),
                         [&] { dumpResponse(xml, nullptr); });
        return false;
    }

    App::ReassociateStoragePolicyReq* req = request.get();
    // The response is written whatever the move returns.
    const bool moved = reassociateArchiveGroup(req);
    dumpResponse(xml, nullptr);
    return moved;
}

bool EvArchMgrXML::reassociateArchiveGroup(App::ReassociateStoragePolicyReq*& req) {
    const int oldId = static_cast<int>(req->oldPolicy.get().storagePolicyId.get());
    const int newId = static_cast<int>(req->newPolicy.get().storagePolicyId.get());
    // The record, the events and the answer name both policies as they are stored.
    const std::string oldName = storedPolicyName(oldId, req->oldPolicy.get().storagePolicyName.get());
    const std::string newName = storedPolicyName(newId, req->newPolicy.get().storagePolicyName.get());
    // A subclient listed twice is moved once.
    std::vector<unsigned long> listed;
    // std::find keeps the first occurrence in request order, e.g. 7, 9, 7 becomes 7, 9.
    for (const TwEntities::SubClientEntity& e : req->subclients.get()) {
        const auto id = static_cast<unsigned long>(e.subclientId.get());
        if (std::find(listed.begin(), listed.end(), id) == listed.end()) listed.push_back(id);
    }

    // Both policies must exist: subclients are moved from one that is there to one that is there.
    bool exists = false;
    // A false return means the lookup itself failed and has set its error; exists then tells
    // whether the policy is there.
    if (!reassociation::policyExists(*this, kWorker, oldId, exists)) return false;
    if (!exists) {
        setError(*this, 0x23000db1, std::to_string(oldId));
        m_event.Error(kWorker, "%s", m_errorText.c_str());
        return false;
    }
    if (!reassociation::policyExists(*this, kWorker, newId, exists)) return false;
    if (!exists) {
        setError(*this, reassociation::kNoTargetPolicy);
        m_event.Error(kWorker, "%s", m_errorText.c_str());
        return false;
    }
    const bool forceFull = req->forceFull.get() != 0;
    const bool syntheticFull = req->syntheticFull.isSet() && req->syntheticFull.get() != 0;
    // The fulls come after the move: the subclients of the old policy are known only before it.
    std::list<int> everySubclient;
    // For a whole-policy move, the subclient list is read only when a full backup is requested.
    if (listed.empty() && (syntheticFull || forceFull))
        JMAppMgr().getSubClientListForArchGroup(oldId, everySubclient);

    int code = 0;
    // A refused association sets the error from the code the check returned.
    if (!PropertiesQuery().checkIsStoragePolicyEntityAssociationAllowed(newId, code, nullptr)) {
        setError(*this, code);
        m_event.Error(kWorker, "%s", m_errorText.c_str());
        return false;
    }
    // The move still goes ahead after this event.
    if (code == kMuchDataToCopy) {
        m_event.Debug(
            kWorker,
            "Operation successful. However, the storage policy [%s] has significant amount of pending data "
            "to copy. Please review documentation on \"Resolving the Auxiliary Copy Fallen Behind Issues\" "
            "for more info.",
            newName.c_str());
        m_event << newName.c_str();
        m_event.MajorEvent(0x500000ca, 0, 0);
    }

    std::vector<std::string> listedNames;
    TWManageDBForJM jobs;
    // A listed subset is checked one subclient at a time; a whole policy is checked with one
    // running-jobs query.
    if (!listed.empty()) {
        for (unsigned long id : listed) {
            // Only the old policy's subclients move: naming another policy's subclient moves nothing.
            ApplicationId app(m_zoneraId, id);
            if (std::string refusal = reassociation::listedSubclientRefusal(*this, app, oldId, m_localeId);
                !refusal.empty()) {
                m_errorCode = 0x41000037;
                m_errorText = std::move(refusal);
                m_event.Error(kWorker, "%s", m_errorText.c_str());
                return false;
            }
            if (jobs.areBackupsRunningForSubClient(app, false, false, nullptr)) {
                setError(*this, 0x41000007);
                m_event.Error(kWorker, "%s", m_errorText.c_str());
                return false;
            }
            // The subclient names, in list order, are kept for the snapshot helpers.
            listedNames.push_back(app.getSubclient());
        }
    } else {
        bool running = false;
        // A failed query is an error of its own, distinct from jobs found running.
        if (!jobs.areBackupJobsRunningForArchGroup(static_cast<unsigned long>(oldId), running, nullptr, false,
                                                   0, nullptr)) {
            setError(*this, 0x41000006);
            m_event.Error(kWorker, "%s", m_errorText.c_str());
            return false;
        }
        if (running) {
            setError(*this, 0x41000007);
            m_event.Error(kWorker, "%s", m_errorText.c_str());
            return false;
        }
    }

    // Every check is done before the transaction starts; from here on the changes share one
    // commit.
    if (!startTransaction()) return false;
    m_event.Debug(kWorker,
                  listed.empty()
                      ? "Performing Reassociation of all subclients. From SP: [%d], To SP: [%d]"
                      : "Performing Reassociation of subset of subclients. From SP: [%d], To SP: [%d]",
                  oldId, newId);
    // The moved subclients are listed inside the transaction but before any update, while they
    // still belong to the old policy.
    const std::vector<TwEntities::SubClientEntity> moved = movedSubclients(*this, oldId, listed);

    ArchiveManagerKH manager(nullptr);
    std::vector<reassociation::Subclient> snapshotOwners;
    // Each snapshot step runs only when the old policy has its property enabled, and each refills
    // snapshotOwners through snapshotSubclients.
    if (reassociation::propertyEnabled<AMDeferredCatalogProp, ArchDeferredCatalogProp_t>(
            *this, kWorker, "AMDeferredCatalogProp", oldId)) {
        if (!reassociation::snapshotSubclients(*this, kWorker, oldId, listed, listedNames, snapshotOwners))
            return false;
        for (const reassociation::Subclient& s : snapshotOwners) {
            bool disabled = false;
            // A call that fails or disables nothing is skipped without a log line. The
            // pending-catalog warning is set only if no warning code was set before.
            if (manager.disablePendingSnapsForCatalog(static_cast<int>(s.id), oldId, disabled,
                                                      kDisabledForReassociation, static_cast<int>(m_userId),
                                                      m_tran) != 0 ||
                !disabled)
                continue;
            if (m_warningCode == 0) m_warningCode = kPendingCatalogWarning;
            m_event.Debug(
                kWorker,
                "Disabled snap jobs pending catalog for subclient[%lld/%s] in old storage policy [%d/%s]",
                s.id, s.name.c_str(), oldId, oldName.c_str());
        }
    }
    if (reassociation::propertyEnabled<AMMaterializeSnapshotProp, ArchMaterializeSnapshotProp_t>(
            *this, kWorker, "AMMaterializeSnapshotProp", oldId)) {
        if (!reassociation::snapshotSubclients(*this, kWorker, oldId, listed, listedNames, snapshotOwners))
            return false;
        for (const reassociation::Subclient& s : snapshotOwners) {
            int count = 0;
            // Jobs pending materialization do not stop the move; they only raise an info event and
            // an error log per subclient.
            if (manager.hasJobsPendingMaterialize(static_cast<int>(s.id), oldId, count, nullptr) != 0 ||
                count <= 0)
                continue;
            m_event << s.name.c_str() << oldName.c_str();
            m_event.InfoEvent(0x230007e1, 0, 0);
            m_event.Error(
                kWorker,
                "There are pending snap jobs for subclient [%s] which need to be backup copied. Run backup "
                "copy workflow job on old storage policy [%s] ID [%d] otherwise old jobs will not be backup "
                "copied.",
                s.name.c_str(), oldName.c_str(), oldId);
        }
    }

    // Every failed update logs catalogue text 0x41000009 in locale 0 and sets error 0x23000155
    // with the old policy's name in the request's locale.
    auto moveFailed = [&] {
        m_event.Error(kWorker, "%s", catalogueText(0x41000009, 0, oldName).c_str());
        setError(*this, 0x23000155, oldName);
        return false;
    };
    // A listed subset is rewritten one row at a time. A whole-policy move rewrites every subclient
    // of the old policy with one updateAppIdsSPs call.
    if (!listed.empty()) {
        for (unsigned long id : listed) {
            ApplicationId app(m_zoneraId, id);
            APP_Application row(m_tran);
            row.setWhere("id = %lu", id);
            // Each row is read again inside the transaction, so a subclient moved away since the
            // checks is caught.
            if (int rc = getOneRow(&row, false, -1, 0); rc != 0) {
                m_event.Error(kWorker, "Failed to retrieve application [%lu] info with error [%d]: %s", id,
                              rc, row.getErrorStr(rc));
                return moveFailed();
            }
            if (!reassociation::ofPolicy(*row.getDataPtr(), oldId)) {
                m_event.Error(kWorker, "Subclient [%lu] left storage policy [%d] before the move", id, oldId);
                return moveFailed();
            }
            int data = 0;
            int log = 0;
            movedPolicies(*row.getDataPtr(), oldId, newId, data, log);
            // Only the policies that movedPolicies derives are written; any nonzero result ends
            // the move.
            if (app.updateArchiveGroups(data, log, m_tran, nullptr) != 0) return moveFailed();
        }
    } else if (ApplicationQuery().updateAppIdsSPs(static_cast<unsigned long long>(oldId),
                                                  static_cast<unsigned long long>(newId), m_tran) != 0) {
        return moveFailed();
    }
    // all is true exactly when no subclients were listed.
    if (!auditMove(*this, oldId, oldName, newId, listed.empty(), moved)) return false;
    if (commitTransaction() != 0) return moveFailed();

    // What follows cannot undo the move: a failure is a warning on the move that was made.
    const std::string done = "The subclients were moved from storage policy [" + oldName +
                             "] to storage policy [" + (newName.empty() ? std::to_string(newId) : newName) +
                             "].";
    // The fulls go to the listed ids, or for a whole-policy move to everySubclient, which was read
    // before the move.
    std::list<int> fullList;
    for (unsigned long id : listed) fullList.push_back(static_cast<int>(id));
    if (listed.empty()) fullList = everySubclient;
    // Each failure sets its own error and, with done, turns it into a warning through
    // warnOnCommittedChange; a second failure's error replaces the first one's.
    if (forceFull && manager.forceNextBackupAsFullForSCList(fullList) != 0) {
        m_event.Error(kWorker, "%s", catalogueText(0x4100000f, 0, kWorker).c_str());
        setError(*this, 0x23000173, oldId);
        warnOnCommittedChange(*this, done, CommittedWarning::kWarningField, kWorker);
    }
    if (syntheticFull && !JMAppMgr().submitSyntheticFullForSCList(fullList, nullptr)) {
        m_event.Error(kWorker, "%s", catalogueText(0x2300074c, 0).c_str());
        setError(*this, 0x2300074c);
        warnOnCommittedChange(*this, done, CommittedWarning::kWarningField, kWorker);
    }

    m_event.Debug(kWorker, "Calling  MMResourceToJobDB::releaseAllCachedResources for storage policy ID [%d]",
                  oldId);
    MMDebug mmLog;
    if (MMResourceToJobDB(mmLog).releaseAllCachedResources(0, oldId, nullptr) != 0) {
        // The move is committed: a resource left reserved is worth a warning, not a failure.
        m_event.Error(kWorker, "%s", catalogueText(0x23000837, 0, kWorker).c_str());
        const std::string notReleased = catalogueText(0x23000837, m_localeId, oldId);
        m_warningCode = 0x23000837;
        // If the warning text already starts with done, from a failed full, the release text is
        // appended after one space; otherwise it replaces the warning text.
        m_warningText = m_warningText.rfind(done, 0) == 0 ? m_warningText + " " + notReleased : notReleased;
    } else {
        m_event.Debug(kWorker, "Successfully released cached resources for storage policy ID [%d]", oldId);
    }

    // Returns true once the commit has succeeded, with any later failures left as warnings.
    return true;
}
