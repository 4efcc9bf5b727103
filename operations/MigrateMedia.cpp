// On-demand failover of a copy to another data path: the worker the requests share, and the XML request
// with its right on the copy, its response and its alert.
#include "operations/MigrateMedia.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Tbl/APP_AppToDataPath.h"
#include "core/ChangeRecord.h"
#include "core/CommitGuard.h"
#include "core/DataPathRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/RequestNumbers.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/support/TwEntityType.h"
#include "core/support/VuZezAudit.h"
#include "host/security/EvSecurityCheck.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMMDBCopyFailover.h"
#include "managers/TWMMDBMediaInfo.h"
#include "managers/TWMMlibInfo.h"
#include "messages/App/ChangeCopyDataPathReq.h"
#include "rules/CopyWordBits.h"
#include "rules/DataPathParts.h"
#include "rules/DefaultDataPathMove.h"

namespace operations {

namespace {

// Every log line of the migration, the helpers' lines too, carries this tag, which names the
// handler member that calls migrateCopyMedia.
constexpr const char* kTag = "EvArchMgrXML::migrateArchiveGroupCopy";
// The operation number given to the refusal in onMsgMigrateArchiveGroupCopy when the user may not
// change the copy.
constexpr int kMigrateOperation = 45;
// The right tested on the copy entity in mayUseMediaAgent; holding it skips the media-agent check.
constexpr int kChangeCopyRight = 226;
// Error codes that fail stores on the handler; all but kFailoverFailed also serve as catalogue
// message ids for the error text.
constexpr long long kFailoverFailed = 0x230006eb;
constexpr long long kLibraryTypeUnread = 0x230000d3;
constexpr long long kMediaAgentRefused = 0x2300065b;
constexpr long long kInvalidDataPath = 0x23000c09;
constexpr long long kPairTaken = 0x230006b1;
constexpr int kMediaMigrated = 0x54000010;  // audit operation
// Data path flags: the copy's default path, an enabled one, a SILO one.
constexpr int kDefaultPath = 0x1;
constexpr int kEnabledPath = 0x4;
// A new path is always added enabled, and also SILO when the old default path was SILO or the
// copy's own flags say so.
constexpr int kSiloPath = 0x8;
// Drive pools reached through an NDMP host, and disk drive pools.
constexpr int kNasDrivePool = 3;
// Any drive pool type other than this one passes true as the addCFCandidate argument at the add.
constexpr int kDiskDrivePool = 10001;

// The format must hold one %s for the copy name; snprintf cuts the result to 1199 characters, so a
// very long name yields truncated text rather than overflow.
std::string withCopyName(const char* format, const std::string& copyName) {
    char text[1200] = "";
    std::snprintf(text, sizeof text, format, copyName.c_str());
    return text;
}

// Every failure after the transaction has started goes through here, so one return both records
// the error and rolls back; callers must not roll back again.
MigrateOutcome fail(EvArchMgrXML& handler, long long code, std::string text) {
    handler.m_errorCode = code;
    handler.m_errorText = std::move(text);
    handler.rollbackTransaction();
    return MigrateOutcome::kFailed;
}

// The buffer starts empty, so a client that writes no error text yields an empty string.
std::string lastError(const MMS2BaseError& client) {
    char text[1025] = "";
    client.getLastError(text, sizeof text);
    return text;
}

// A data path of the copy: drive pool, media agent and spare media group.
struct DataPath {
    int drivePoolId = 0;
    int clientId = 0;
    int spareGroupId = 0;
    // The defaulted comparison checks all three fields; the migration uses it to tell whether the
    // request names the old default path itself.
    bool operator==(const DataPath&) const = default;
};

// With the media-agent check on, a user who may not change the copy itself must be allowed to manage the
// media agent of the new data path. False with the error set.
bool mayUseMediaAgent(EvArchMgrXML& handler, const MigrateMediaRequest& request, int clientId) {
    // With the check off, any user passes. Otherwise the copy right is tested first, and the media
    // agent only when that right is missing; the reason given by the copy test is what the error
    // text reports.
    if (!handler.doMACheck()) return true;
    std::string reason;
    if (requestframe::hasRightOnEntity(handler, kChangeCopyRight, TwEntities::kStoragePolicyCopyEntity,
                                       request.copyId, reason))
        return true;
    EvSecurityCheck checker(handler.m_localeId);
    if (checker.canManageZorozUdede(static_cast<unsigned long long>(handler.m_userId),
                                    static_cast<unsigned long long>(handler.m_zoneraId),
                                    static_cast<unsigned long long>(clientId)))
        return true;
    // The client name is only for the error text; if it cannot be read, the buffer stays empty.
    char clientName[1024] = "";
    handler.m_external.getClientName(clientId, clientName, nullptr, nullptr);
    handler.m_event.Error(
        kTag, "Failed to add datapath for storage policy [%d] copy [%d] using media agent [%d]: %s",
        static_cast<int>(request.policyId), static_cast<int>(request.copyId), clientId, reason.c_str());
    // fail has already rolled back, so the caller only returns kFailed; the data path added before
    // this check is undone with the rest.
    fail(handler, kMediaAgentRefused,
         requestframe::catalogueText(kMediaAgentRefused, handler.m_localeId,
                                     static_cast<const char*>(clientName), reason));
    return false;
}

// Moves the pins of data path `from` to data path `to` (a pin that `to` has already goes with `from`);
// false, logged, when that fails.
bool pinsMoved(EvArchMgrXML& handler, int from, int to) {
    // getDataPathId found no path for the replacement, so there is nowhere to move the pins.
    if (to <= 0) {
        handler.m_event.Error(kTag, "The data path that replaces data path [%d] cannot be read.", from);
        return false;
    }
    // Deletes first the pins of `from` that `to` already has for the same component, data type and
    // backup type, so that after the update `to` holds each such pin once.
    APP_AppToDataPath twice(handler.m_tran);
    twice.setWhere(
        "dataPathId = %d AND EXISTS (SELECT 1 FROM APP_AppToDataPath p WHERE p.dataPathId = %d AND "
        "p.componentNameId = APP_AppToDataPath.componentNameId AND p.dataType = APP_AppToDataPath.dataType AND "
        "p.backupType = APP_AppToDataPath.backupType)",
        from, to);
    // Both 0 and 100 count as success, so a path with no pins, where nothing is deleted or
    // updated, still passes; the update runs only after a successful delete.
    int rc = twice.rowDelete();
    APP_AppToDataPath pins(handler.m_tran);
    pins.setWhere("dataPathId = %d", from);
    if (rc == 0 || rc == 100) rc = pins.rowUpdate("dataPathId = %d", to);
    if (rc == 0 || rc == 100) return true;
    handler.m_event.Error(kTag, "The subclients pinned to data path [%d] could not be moved to [%d]: %s", from, to,
                          pins.getErrorStr(rc));
    return false;
}

}  // namespace

MigrateOutcome migrateCopyMedia(EvArchMgrXML& handler, const MigrateMediaRequest& given,
                                std::string& alertLine) {
    // The record, the alert and the answer name the copy as it is stored, whatever name the request gives.
    MigrateMediaRequest request = given;
    // Only the name changes; the ids are taken from the request as given.
    request.copyName = requestframe::storedCopyName(given.copyId, given.copyName);
    const int copyId = static_cast<int>(request.copyId);
    handler.m_event.Debug(kTag, "Start migrating media for storage policy copy [%s].",
                          request.copyName.c_str());
    // No fail here: there is no transaction yet to roll back, and the handler's error already says
    // why.
    if (!handler.startTransaction()) return MigrateOutcome::kNoTransaction;

    // The copy, and the drive pool it writes through now, must be readable.
    ArchiveManagerKH manager(nullptr);
    GetAGCInfoArgs_t args;
    args.copyId = request.copyId;
    GetAGCInfoRet_t info;
    unsigned int copyFlags = 0, dedupeFlags = 0;
    int rc = manager.getArchGroupCopyInfo(&args, &info);
    // The copy flags are read only for requests that ask for it; otherwise copyFlags stays 0 and
    // only the old default path decides SILO.
    if (rc == 0 && request.siloByCopyFlag) rc = manager.getCopyFlag(copyId, copyFlags, dedupeFlags);
    if (rc != 0) {
        handler.m_event.Error(kTag, "Unable to get info for copy %s.", request.copyName.c_str());
        // The error code is the lookup's own return value, not a fixed code.
        return fail(handler, rc,
                    withCopyName("Failed to migrate media for copy %s: unable to get copy information",
                                 request.copyName));
    }
    const std::string poolUnread = withCopyName(
        "Failed to migrate media for copy %s: unable to get drive pool information", request.copyName);
    MMS2GetDrivePoolInfo pools(nullptr);
    pools.setIsolationType(4);
    // A copy with no current drive pool (id 0) skips this check.
    if (info.drivePoolId != 0) {
        pools.setValues(static_cast<int>(info.drivePoolId));
        if ((rc = getOneRow(&pools, false, -1, 0)) != 0) {
            handler.m_event.Error(kTag, "Unable to get info for drive pool %lu",
                                  static_cast<unsigned long>(info.drivePoolId));
            return fail(handler, rc, poolUnread);
        }
    }

    // The library and the drive pool written to next.
    TWMMlibInfo library(static_cast<int>(request.libraryId), 1);
    int libraryType = 0;
    LibrarySubType librarySubType = 0;
    if (library.getLibraryTypes(libraryType, librarySubType) != 0) {
        handler.m_event.Error(kTag, "Failed to get type and subtype for library %d\n",
                              static_cast<int>(request.libraryId));
        return fail(
            handler, kLibraryTypeUnread,
            requestframe::catalogueText(kLibraryTypeUnread, handler.m_localeId, library.getLibAliasName()));
    }
    // The same query object is reused for the new drive pool; a failure here reports
    // kFailoverFailed with the same drive-pool text.
    pools.setValues(static_cast<int>(request.drivePoolId));
    if (getOneRow(&pools, false, -1, 0) != 0) {
        handler.m_event.Error(kTag, "Unable to get info for drive pool %lu",
                              static_cast<unsigned long>(request.drivePoolId));
        return fail(handler, kFailoverFailed, poolUnread);
    }
    // Kept by value: the pool type and host client ids are read from it further on.
    const MMS2GetDrivePoolInfo_t pool = *pools.getDataPtr();

    // The copy's default data path, the first one flagged so.
    TWMMDBCopyFailover failover;
    std::vector<MMDataPath_t> paths;
    int count = 0;
    if (failover.getCopyFailoverList(copyId, paths, count) != 0) {
        handler.m_event.Error(kTag, "add copy failover failed");
        return fail(handler, kFailoverFailed, lastError(failover));
    }
    // Recorded before the list is freed: a copy with no paths has no old default to remove.
    const bool hadPaths = !paths.empty();
    DataPath oldDefault;
    int oldDefaultId = 0;
    bool oldDefaultSilo = false;
    // Only the first path flagged default is taken; if none is flagged, oldDefault stays all zero
    // with id 0.
    for (const MMDataPath_t& path : paths)
        if (path.Flag & kDefaultPath) {
            oldDefault = {path.DrivePoolId, path.HostClientId, path.SpareGroupId};
            oldDefaultId = path.DataPathId;
            oldDefaultSilo = (path.Flag & kSiloPath) != 0;
            break;
        }
    // Frees the list's entries; only the fields copied above are used from here on.
    TWMMDBCopyFailover::deleteList(paths);

    // A NAS drive pool is reached through its NDMP host.
    const DataPath newPath{
        static_cast<int>(request.drivePoolId),
        pool.o_drivePoolType == kNasDrivePool ? pool.o_ndmpHostClientId : pool.o_hostClientId,
        static_cast<int>(request.spareGroupId)};
    // The new path's parts belong together, and it is not a second path of the copy on its drive pool and
    // spare group.
    if (!rules::dataPathPartsBelong(handler.m_event, static_cast<int>(request.libraryId), newPath.clientId,
                                    newPath.drivePoolId, newPath.spareGroupId)) {
        handler.m_event.Error(
            kTag, "Invalid data path: library [%d] media agent [%d] drive pool [%d] spare group [%d]",
            static_cast<int>(request.libraryId), newPath.clientId, newPath.drivePoolId, newPath.spareGroupId);
        return fail(handler, kInvalidDataPath,
                    requestframe::catalogueText(kInvalidDataPath, handler.m_localeId));
    }
    // Shared by the three failures to read the copy's data paths, which all report kFailoverFailed
    // with the same text.
    auto pathsUnread = [&] {
        handler.m_event.Error(kTag, "add copy failover failed");
        return fail(handler, kFailoverFailed,
                    withCopyName("Failed to migrate media for copy %s: unable to get its data paths",
                                 request.copyName));
    };
    if (const int onPair = rules::pathOnPairThroughAnotherAgent(
            copyId, newPath.drivePoolId, newPath.spareGroupId, newPath.clientId, handler.m_tran);
        onPair != 0) {
        // A negative result means the paths could not be read; a positive one means the pool and
        // spare group are already used by the copy through another agent, reported with the copy
        // name that the copy information gives.
        if (onPair < 0) return pathsUnread();
        handler.m_event.Error(
            kTag, "Datapath with the scratch pool[%d] already exists for Archive Group Copy [%d].",
            newPath.spareGroupId, copyId);
        return fail(handler, kPairTaken,
                    requestframe::catalogueText(kPairTaken, handler.m_localeId, info.copyName));
    }
    // The paths before the change, from which its record is made.
    std::map<int, MMDataPath_t> before;
    // The snapshot taken before any change; it is compared with the one taken after to build the
    // record.
    if (!readDataPaths({copyId}, handler.m_tran, before)) return pathsUnread();
    const bool silo = oldDefaultSilo || (copyFlags & rules::bits::kSiloCopy) != 0;
    // The candidate is added and then made preferred; because of the short-circuit ||, the second
    // call runs only when the first returns 0.
    if (failover.addCFCandidate(copyId, newPath.drivePoolId, newPath.clientId,
                                kEnabledPath | (silo ? kSiloPath : 0), newPath.spareGroupId,
                                pool.o_drivePoolType != kDiskDrivePool, handler.m_tran) != 0 ||
        failover.changePreferredCFCandidate(copyId, newPath.drivePoolId, newPath.clientId,
                                            newPath.spareGroupId, handler.m_tran) != 0) {
        handler.m_event.Error(kTag, "add copy failover failed");
        return fail(handler, kFailoverFailed, lastError(failover));
    }
    // This runs after the path is added, so a refusal rolls back the addition along with
    // everything else.
    if (!mayUseMediaAgent(handler, request, newPath.clientId)) return MigrateOutcome::kFailed;

    // The old default goes, unless the request named that very path: it is the preferred one now. The
    // subclients pinned to it are pinned to the path that replaces it, which writes what it wrote.
    if (hadPaths && !(oldDefault == newPath) &&
        (!pinsMoved(handler, oldDefaultId,
                    failover.getDataPathId(copyId, newPath.drivePoolId, newPath.spareGroupId, handler.m_tran)) ||
         failover.removeCFCandidate(copyId, oldDefault.drivePoolId, oldDefault.clientId,
                                    oldDefault.spareGroupId, handler.m_tran) != 0)) {
        handler.m_event.Error(kTag, "Removing the default copy failover failed");
        return fail(handler, kFailoverFailed, lastError(failover));
    }
    TWMMDBMediaInfo media;
    // Records the requested library as the one the copy's media are written in next.
    if (media.setLastWriteLibrary(MediaCopyId(request.copyId), MediaLibraryId(request.libraryId),
                                  handler.m_tran) != 0) {
        handler.m_event.Error(kTag, "Setting the last write library Id failed.");
        return fail(handler, kFailoverFailed, lastError(media));
    }

    // The change and its record commit together; a migration that changed no data path (to the path the
    // copy writes through already) is no change to record.
    std::map<int, MMDataPath_t> after;
    // If nothing changed, this snapshot matches `before` and no record is written.
    if (!readDataPaths({copyId}, handler.m_tran, after)) return pathsUnread();
    char policyName[1024] = "";
    handler.m_external.getArchiveGroupName(static_cast<int>(request.policyId), policyName, nullptr, nullptr);
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    // The record names either the copy (copy entity type) or the policy; the XML request asks for
    // the policy.
    audit.SetEntityParam(
        static_cast<TwEntities::EntityType>(request.recordEntityType),
        static_cast<std::int32_t>(request.recordEntityType == TwEntities::kStoragePolicyCopyEntity
                                      ? request.copyId
                                      : request.policyId));
    audit.setGUIAuditOperation(kMediaMigrated, static_cast<std::int32_t>(handler.m_userId));
    addAuditParam(audit, message, 0x5500001a, static_cast<const char*>(policyName));
    addAuditParam(audit, message, 0x5500001b, request.copyName.c_str());
    // Only a nonzero count of described changes writes a record. When the count is 0, the
    // migration still commits, with no record.
    if (describeDataPathChanges(handler, audit, message, before, after) > 0 &&
        !changeRecordWritten(handler, audit.guiAudit(0), kTag)) {
        handler.rollbackTransaction();
        return MigrateOutcome::kFailed;
    }
    // A failed commit is rolled back and reported through setCommitFailure rather than fail.
    if (const int committed = handler.commitTransaction(); committed != 0) {
        handler.rollbackTransaction();
        setCommitFailure(handler, committed);
        return MigrateOutcome::kFailed;
    }
    handler.m_event.Debug(kTag, "Completed on-demand failover for storage policy copy [%s].",
                          request.copyName.c_str());
    // The alert text is produced only after the commit, so it never describes a change that was
    // rolled back.
    alertLine = withCopyName("Migrated media for storage policy copy [%s].\n", request.copyName);
    return MigrateOutcome::kMigrated;
}

}  // namespace operations

bool EvArchMgrXML::migrateArchiveGroupCopy(App::ChangeCopyDataPathReq*& request) {
    operations::MigrateMediaRequest migrate;
    // siloByCopyFlag stays false, so for this request only the old default path's SILO flag is
    // carried over.
    const TwEntities::StoragePolicyCopyEntity& copy = request->copy.get();
    migrate.policyId = copy.storagePolicyId.get();
    migrate.copyId = copy.copyId.get();
    migrate.copyName = copy.copyName.get();
    migrate.libraryId = request->library.get().libraryId.get();
    migrate.drivePoolId = request->drivePool.get().drivePoolId.get();
    migrate.spareGroupId = request->spareMediaGroup.get().spareMediaGroupId.get();
    migrate.recordEntityType = TwEntities::kStoragePolicyEntity;
    std::string alertLine;
    if (operations::migrateCopyMedia(*this, migrate, alertLine) != operations::MigrateOutcome::kMigrated)
        return false;
    // Appended only on success, so a failed migration adds nothing to the alert.
    m_alert.getMsgString() += alertLine;
    return true;
}

bool EvArchMgrXML::onMsgMigrateArchiveGroupCopy(std::string& xml) {
    static constexpr const char* kHandlerTag = "EvArchMgrXML::onMsgMigrateArchiveGroupCopy";
    App::ChangeCopyDataPathReq request;
    // When the request cannot be opened, the callback writes the response from the handler's error
    // state.
    if (!requestframe::openCopyChange(*this, kHandlerTag, xml, request, [&] { dumpResponse(xml, nullptr); }))
        return false;
    const TwEntities::StoragePolicyCopyEntity& copy = request.copy.get();

    std::string reason;
    // The copy-level test runs before any work; a refusal answers and returns through
    // refuseCopyRequest.
    if (!requestframe::mayChangeCopy(*this, copy.storagePolicyId.get(), copy.copyId.get(), reason))
        return requestframe::refuseCopyRequest(*this, kHandlerTag, operations::kMigrateOperation,
                                               copy.copyId.get(), copy.copyName.get(), reason,
                                               [&] { dumpResponse(xml, nullptr); });

    // The member takes a reference to a pointer, so a named pointer to the local request is
    // needed.
    App::ChangeCopyDataPathReq* parsed = &request;
    const bool migrated = migrateArchiveGroupCopy(parsed);
    // The response is written whether or not the migration succeeded, and before the alert; a
    // failure to send the alert is only logged and does not change the result.
    dumpResponse(xml, nullptr);
    if (migrated && sendChangeAlert(m_alert) != 0)
        m_event.Error(kHandlerTag, "The alert of the migrated media could not be sent.");
    return migrated;
}
