// Operation 83 of the storage policy request: subclients move from the request's policy (the source) to
// the policy of record 4112 (the target). With subclient items (records 9661) only those move, their data
// or (log items) the log data of their instance or backup set; without, every subclient of the source.
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "Db/Proc/GetLogArchGroup.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "configuration/ConfigurationRequest.h"
#include "configuration/LogPolicyChange.h"
#include "core/ChangeRecord.h"
#include "core/DbSchema.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/events/EvEventArguments.h"
#include "core/records/LibConfigSubClientProp.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "core/util/AgentTypes.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/AdaptersBase.h"
#include "managers/ApplicationId.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/JMAppMgr.h"
#include "managers/MMResourceToJobDB.h"
#include "managers/TWManageDBForJM.h"
#include "policies/ReassociationSteps.h"

using namespace requestframe;

namespace configrequest {

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroup";
// The association check may return this code while still allowing the move; the move then goes on
// with a warning event.
constexpr int kMuchDataToCopy = 0x500000cb;
constexpr int kDisabledForReassociation = 16;
constexpr int kSnapshotRelationFlag = 256;

// The association XML of the procedure that names the moved subclients: every item, in order, the log
// items marked.
std::string associationXml(int sourceId, const std::vector<SubclientItem>& items) {
    // Each piece is cut at 1024 bytes. Example: source 5 with data item 7 and log item 9 gives the
    // opening tag with archGrpId="5", one SubClientInfo with subclientId 7 and an empty
    // policyType, one with 9 and "(LOG)", and the closing tag. In all mode only the two tags
    // remain.
    char piece[1024];
    std::snprintf(piece, sizeof piece, "<SubclientAssociation archGrpId=\"%d\">", sourceId);
    std::string text = piece;
    for (const SubclientItem& item : items) {
        std::snprintf(piece, sizeof piece, "<SubClientInfo  subclientId = \"%d\"  policyType=\"%s\"  />",
                      static_cast<int>(item.subclientId), item.log ? "(LOG)" : "");
        text += piece;
    }
    return text + "</SubclientAssociation>";
}

// Whether the subclient's data is in a snapshot relation of the target's copies; a read that fails counts
// as tied, so that a subclient whose relations cannot be told is not moved.
bool tiedToTargetSnapshots(long long appId, int targetId) {
    SMDataSetToSubClientMap map(nullptr);
    map.setIsolationType(4);
    // Looks for the subclient in relations tied to copies of the target whose Flags have bit 256
    // set.
    map.setWhere(
        "AppId = %d AND SMRelationId IN (SELECT DISTINCT A.SMRelationId FROM SMCopyToRelationMap A WITH "
        "(NOLOCK) INNER JOIN archGroupCopy B WITH (NOLOCK) ON A.ArchGroupCopyId = B.id AND "
        "B.archGroupId = %d AND B.archGroupId > 0) AND Flags & %d >0",
        static_cast<int>(appId), targetId, kSnapshotRelationFlag);
    // 100 is taken as no row. Any other value, including a read error or a found row, counts as
    // tied and stops the move.
    return getOneRow(&map, false, -1, 0) != 100;
}

}  // namespace

StepEnd reassociateSubclients(PolicyRequest& r) {
    EvArchMgrXML& f = r.frame;
    const int sourceId = static_cast<int>(r.policyId());
    // The source is named as it is stored, not as the policy record names it.
    const std::string sourceName = storedPolicyName(sourceId, r.policyName());
    const int targetId = static_cast<int>(r.targetPolicyId());
    const bool subset = !r.items.empty();
    // Bit 0x1 forces the next backup to be full before the move; bit 0x2 submits a synthetic full
    // after the commit. With no record 8441, neither is done.
    const std::uint32_t fullRequest = r.records.has(8441) ? r.records.u32(8441) : 0;

    // The target changes as much as the source: it needs the same right. The holder of subclients of no
    // policy is nobody's.
    if (targetId >= 1 && targetId != kHolderPolicyId) {
        std::string reason;
        if (!hasRightOnEntity(f, kUpdateRight, TwEntities::kStoragePolicyEntity, targetId, reason) &&
            !mayManageZorozUdedesOf(f, targetId)) {
            refusePolicyRequest(r, targetId, "", reason);
            return StepEnd::kStop;
        }
    }

    // Subclients move only to a policy that is there: a target of 0, or one that names no row, would leave
    // them in no policy.
    bool targetExists = false;
    // A failed read stops with the frame's error text; a missing target has its own text.
    if (!reassociation::policyExists(f, kTag, targetId, targetExists))
        return stopWith(r, kTag, f.m_errorText);
    if (!targetExists) return stopWith(r, kTag, catalogueText(reassociation::kNoTargetPolicy, r.locale));

    int code = 0;
    // A refusal stops with the text of the returned code.
    if (!PropertiesQuery().checkIsStoragePolicyEntityAssociationAllowed(targetId, code, nullptr))
        return stopWith(r, kTag, catalogueText(static_cast<unsigned long>(code), r.locale));
    if (code == kMuchDataToCopy) {
        char targetName[1024] = "";
        f.m_external.getArchiveGroupName(targetId, targetName, nullptr, nullptr);
        f.m_event.Debug(
            kTag,
            "Operation successful. However, the storage policy [%s] has significant amount of pending "
            "data to copy. Please review documentation on \"Resolving the Auxiliary Copy Fallen Behind "
            "Issues\" for more info.",
            targetName);
        // The target name is the argument of the major event raised next.
        f.m_event << static_cast<const char*>(targetName);
        f.m_event.MajorEvent(0x500000ca, 0, 0);
    }

    // Every listed subclient must exist and be one of the source's: a subclient outside the policy is
    // refused, never moved from where it is.
    std::vector<LogEntity> logEntities;
    // dataIds and dataNames are parallel and hold only data items; log items go to logEntities
    // instead.
    std::vector<unsigned long> dataIds;
    std::vector<std::string> dataNames;
    TWManageDBForJM jobs;
    for (const SubclientItem& item : r.items) {
        ApplicationId app(r.domainId(), item.subclientId);
        if (const std::string refusal = reassociation::listedSubclientRefusal(f, app, sourceId, r.locale);
            !refusal.empty())
            return stopWith(r, kTag, refusal);
        // Log items skip the running-backup and snapshot checks.
        if (item.log) {
            const AppIdInfo& info = app.getAppIdInfo();
            logEntities.push_back(
                {info.clientId, info.appTypeId, info.instanceId, info.backupSetId, info.subclientId});
            continue;
        }
        if (jobs.areBackupsRunningForSubClient(app, false, false, nullptr))
            return stopWith(r, kTag, catalogueText(0x41000007, r.locale));
        if (tiedToTargetSnapshots(static_cast<long long>(item.subclientId), targetId))
            return stopWith(r, kTag, catalogueText(0x23000ae5, r.locale));
        dataIds.push_back(item.subclientId);
        dataNames.push_back(app.getSubclient());
    }
    bool running = false;
    // A failed check and running backups on the source give different texts; in all mode this is
    // the only running-backup check.
    if (!jobs.areBackupJobsRunningForArchGroup(static_cast<unsigned long>(sourceId), running, nullptr, false,
                                               0, nullptr))
        return stopWith(r, kTag, catalogueText(0x41000006, r.locale));
    if (running) return stopWith(r, kTag, catalogueText(0x41000007, r.locale));

    if (!f.startTransaction()) {
        f.m_event.Error(kTag, "%s", catalogueText(0x41000008, 0, f.m_errorCode, f.m_errorText).c_str());
        return stopWith(r, kTag, f.m_errorText);
    }
    f.m_event.Debug(kTag,
                    subset ? "Performing Reassociation of subset of subclients. From SP: [%d], To SP: [%d]"
                           : "Performing Reassociation of all subclients. From SP: [%d], To SP: [%d]",
                    sourceId, targetId);
    // The subclients named by the association XML, read in the transaction; they are listed in the
    // audit.
    const std::vector<TwEntities::SubClientEntity> moved =
        reassociation::associatedSubclients(f, kTag, associationXml(sourceId, r.items), f.m_tran);

    ArchiveManagerKH manager(nullptr);
    // In all mode the snapshot steps read every subclient of the source; with only log items, none.
    const bool snapshotSteps = !subset || !dataIds.empty();
    std::vector<reassociation::Subclient> owners;
    if (snapshotSteps && reassociation::propertyEnabled<AMDeferredCatalogProp, ArchDeferredCatalogProp_t>(
                             f, kTag, "AMDeferredCatalogProp", sourceId)) {
        // Fills owners for the deferred-catalog step; the materialize step below fills it again.
        if (!reassociation::snapshotSubclients(f, kTag, sourceId, dataIds, dataNames, owners))
            return stopWith(r, kTag, catalogueText(0x50000012, 0));
        for (const reassociation::Subclient& s : owners) {
            bool disabled = false;
            // A failed call, or one that disabled nothing, is skipped. The warning is added only
            // once however many subclients are disabled.
            if (manager.disablePendingSnapsForCatalog(static_cast<int>(s.id), sourceId, disabled,
                                                      kDisabledForReassociation, static_cast<int>(f.m_userId),
                                                      f.m_tran) != 0 ||
                !disabled)
                continue;
            if (r.warnings.empty()) r.warnings.push_back(catalogueText(0x23001191, 0));
            f.m_event.Debug(
                kTag,
                "Disabled snap jobs pending catalog for subclient[%lld/%s] in old storage policy [%u/%s]",
                s.id, s.name.c_str(), static_cast<unsigned>(sourceId), sourceName.c_str());
        }
    }
    if (snapshotSteps &&
        reassociation::propertyEnabled<AMMaterializeSnapshotProp, ArchMaterializeSnapshotProp_t>(
            f, kTag, "AMMaterializeSnapshotProp", sourceId)) {
        if (!reassociation::snapshotSubclients(f, kTag, sourceId, dataIds, dataNames, owners))
            return stopWith(r, kTag, catalogueText(0x50000012, 0));
        for (const reassociation::Subclient& s : owners) {
            int count = 0;
            // Pending materialize jobs raise an event and a log line but do not stop the move.
            if (manager.hasJobsPendingMaterialize(static_cast<int>(s.id), sourceId, count, nullptr) != 0 ||
                count <= 0)
                continue;
            f.m_event << s.name.c_str() << sourceName.c_str();
            f.m_event.InfoEvent(0x230007e1, 0, 0);
            f.m_event.Error(
                kTag,
                "There are pending snap jobs for subclient [%s] which need to be backup copied. Run "
                "backup copy workflow job on old storage policy [%s] ID [%d] otherwise old jobs will "
                "not be backup copied.",
                s.name.c_str(), sourceName.c_str(), sourceId);
        }
    }

    if (fullRequest & 0x1) {
        std::list<int> listed(dataIds.begin(), dataIds.end());
        // All mode forces full backups for the whole source; a subset forces them only for its
        // data subclients, and a subset of log items only needs nothing (rc 0).
        const int rc = !subset          ? manager.forceNextBackupAsFullByArchGroup(sourceId)
                       : listed.empty() ? 0
                                        : manager.forceNextBackupAsFullForSCList(listed);
        if (rc != 0) {
            f.m_event.Error(kTag, "%s", catalogueText(0x4100000f, 0, kTag).c_str());
            return rollBackWith(r, catalogueText(0x23000173, r.locale, sourceId));
        }
    }
    std::list<int> syntheticList(dataIds.begin(), dataIds.end());
    // In all mode dataIds is empty, so with bit 0x2 the list becomes the source's subclients.
    if ((fullRequest & 0x2) && !subset) JMAppMgr().getSubClientListForArchGroup(sourceId, syntheticList);

    auto moveFailed = [&] {
        f.m_event.Error(kTag, "%s", catalogueText(0x41000009, 0, sourceName).c_str());
        return stopWith(r, kTag, catalogueText(0x23000155, r.locale, sourceName));
    };
    for (unsigned long id : dataIds) {
        ApplicationId app(r.domainId(), id);
        APP_Application row(f.m_tran);
        row.setWhere("id = %lu", id);
        // The application id is read first; the row read runs only when that succeeds, and either
        // nonzero code fails the move.
        if (int rc = app.getApplicationId(f.m_tran); rc != 0 || (rc = getOneRow(&row, false, -1, 0)) != 0) {
            f.m_event.Debug(kTag, "Failed to retrieve application [%lu] info with error [%d]: %s", id, rc,
                            row.getErrorStr(rc));
            return moveFailed();
        }
        const int data = row.getDataPtr()->dataArchGrpID;
        int log = row.getDataPtr()->logArchGrpID;
        const long long appType = row.getDataPtr()->appTypeId;
        if (LibConfigSubClientProp(nullptr).IsLogPolicyAtSPLevelSupportAppType(appType)) {
            GetLogArchGroup proc(nullptr);
            proc.setValues(data, targetId, log);
            const int rc = getOneRow(&proc, false, -1, 0);
            // 100 means no log policy and is taken as 0; any other nonzero code fails the move.
            if (rc != 0 && rc != 100) {
                f.m_event.Error(
                    kTag,
                    "Error: Failed to get log storage policy for the subclient[%lu], old data storage "
                    "policy[%lu], new data storage policy[%u], old log storage policy[%lu]  ",
                    id, static_cast<unsigned long>(data), static_cast<unsigned>(targetId),
                    static_cast<unsigned long>(log));
                return moveFailed();
            }
            log = rc == 0 ? proc.getDataPtr()->o_logArchGroupId : 0;
        }
        // Example: data 5 (the source) with log 8 moves, data 6 with log 6 moves, and data 6 with
        // log 8 is skipped.
        if (data != log && data != sourceId) continue;
        // Log-capable agent types keep the computed log policy; the others take the target for
        // both data and log.
        const int newLog = IsLogCapableAppType(static_cast<uint64_t>(appType)) ? log : targetId;
        if (app.updateArchiveGroups(targetId, newLog, f.m_tran, nullptr) != 0) return moveFailed();
    }
    if (!logEntities.empty() && !changeLogStoragePolicy(f, logEntities, sourceId, targetId))
        return moveFailed();
    // In all mode every application of the source is moved in one update.
    if (!subset &&
        ApplicationQuery().updateAppIdsSPs(static_cast<unsigned long long>(sourceId),
                                           static_cast<unsigned long long>(targetId), f.m_tran) != 0)
        return moveFailed();

    // The move and its record commit together.
    f.m_audit.clear();
    f.m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, sourceId);
    f.m_audit.setGUIAuditOperation(subset ? 0x5400000a : 0x5400000b, static_cast<std::int32_t>(f.m_userId));
    addAuditParam(f.m_audit, f.m_eventMessage, 0x5500001c, sourceName.c_str());
    // Targets below 2 are audited with a parameter that carries no name.
    if (targetId < 2) {
        addAuditParam(f.m_audit, f.m_eventMessage, 0x55000263);
    } else {
        char targetName[1024] = "";
        f.m_external.getArchiveGroupName(targetId, targetName, nullptr, nullptr);
        addAuditParam(f.m_audit, f.m_eventMessage, 0x5500001d, static_cast<const char*>(targetName));
    }
    for (const std::string& part : reassociation::htmlLists(f, moved))
        addAuditParam(f.m_audit, f.m_eventMessage, 0x5500059d, part.c_str());
    // A failed audit rolls the move back with the frame's error text.
    if (!changeRecordWritten(f, f.m_audit.guiAudit(0), kTag)) return rollBackWith(r, f.m_errorText);
    if (f.commitTransaction() != 0) return moveFailed();

    // What follows cannot undo the move: a failure is a warning on the committed move.
    if ((fullRequest & 0x2) && !JMAppMgr().submitSyntheticFullForSCList(syntheticList, nullptr)) {
        f.m_event.Error(kTag, "%s", catalogueText(0x2300074c, 0).c_str());
        r.warnings.push_back("The subclients were moved from storage policy [" + sourceName + "]. " +
                             catalogueText(0x2300074c, r.locale));
    }
    f.m_event.Debug(kTag, "Calling  MMResourceToJobDB::releaseAllCachedResources for storage policy ID [%d]",
                    sourceId);
    MMDebug mmLog;
    // Cached resources of the source are released after the commit; a failure here is only logged.
    if (MMResourceToJobDB(mmLog).releaseAllCachedResources(0, sourceId, nullptr) != 0)
        f.m_event.Error(kTag, "%s", catalogueText(0x23000837, 0, kTag).c_str());
    else
        f.m_event.Debug(kTag, "Successfully released cached resources for storage policy ID [%d]", sourceId);
    // The move is committed; warnings travel in r.warnings.
    return StepEnd::kContinue;
}

}  // namespace configrequest
