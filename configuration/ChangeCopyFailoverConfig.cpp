// Changes of a copy's data paths (its copy failover configuration), applied item by item on the caller's
// transaction: removal, addition (with the copy's SILO copy made on the fly for a first SILO data path),
// enabling, disabling, preferred and active marks, spare group and drive settings; then the data interface
// pairs of new data paths, the default data path of dependent copies and one audit record of the call.
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/ArchAddSiloDataPath.h"
#include "Db/Proc/MMAddDataInterfacePairsWhileAddingDataPaths.h"
#include "Db/Proc/archSetDefaultDataPathForDependentCopies.h"
#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/DataPathReach.h"
#include "core/DataPathRecord.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "host/log/EvDebug.h"
#include "host/settings/MMConfigsDB.h"
#include "managers/AMAgingRule.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/MMDataPathDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "rules/CopyWordBits.h"
#include "rules/DataPathParts.h"
#include "rules/DefaultDataPathMove.h"

namespace {

const char* const kTag = "EvArchMgr::handleChangeCopyFailoverConfig";

constexpr long long kChangeFailed = 0x230004a7;
constexpr long long kAddFailed = 0x230004a6;
constexpr long long kRemoveFailed = 0x230002e6;
constexpr long long kDataPathUnreadable = 0x230002cc;
constexpr long long kOutOfReach = 0x230013ad;
constexpr long long kPairTaken = 0x230006b1;
constexpr long long kInvalidDataPath = 0x23000c09;

using namespace rules::bits;

// Data path flags.
constexpr int kPreferred = 0x1, kActive = 0x2, kEnabled = 0x4;
constexpr int kNewDataPath = 4, kNewSiloDataPath = 12;

// The path an item names by its id: its data path id, else the path of its copy on its drive pool and spare
// group (0 or below for none).
int pathNamedById(TWMMDBCopyFailover& failover, const CopyFailoverConfigurationSetItem& item, DBtran* tran) {
    return item.dataPathId >= 1
               ? item.dataPathId
               : failover.getDataPathId(item.copyId, item.drivePoolId, item.spareGroupId, tran);
}

// The path of the copy that a removal takes away, the one with the item's drive pool, media agent and spare
// group: its id, 0 for none, -1 when it cannot be read.
int pathNamedByParts(int copyId, const CopyFailoverConfigurationSetItem& item, DBtran* tran) {
    MMDataPath path(tran);
    path.setIsolationType(4);
    path.setWhere("CopyId = %d AND DrivePoolId = %d AND HostClientId = %d AND SpareGroupId = %d", copyId,
                  item.drivePoolId, item.zorozUdedeId, item.spareGroupId);
    const int rc = getOneRow(&path, false, -1, 0);
    return rc == 0 ? path.getDataPtr()->DataPathId : rc == 100 ? 0 : -1;
}

// "" when a removal names one path of the copy by its id and by its drive pool, media agent and spare group:
// the path whose pinned subclients go is then the path removed, `removed`. Else why not.
std::string removalRefusal(int copyId, TWMMDBCopyFailover& failover,
                           const CopyFailoverConfigurationSetItem& item, DBtran* tran, int& removed) {
    const int byId = pathNamedById(failover, item, tran);
    const int byParts = pathNamedByParts(copyId, item, tran);
    if (byParts < 0) return "The data paths of the copy cannot be read.";
    if (byId > 0 && byId == byParts) {
        removed = byParts;
        return "";
    }
    auto path = [](int id, const char* none) {
        return id > 0 ? "data path [" + std::to_string(id) + "]" : none;
    };
    return "A removal names " + path(byId, "no data path") + " by its id and " +
           path(byParts, "no data path of the copy") + " by its drive pool, media agent and spare group.";
}

// Whether the path that an item adds, or moves to another spare group, has a library, media agent, drive
// pool and spare group that belong together: an added path those of the item (its library, else its drive
// pool's), a moved one its own with the new spare group. An item that adds or moves nothing passes.
bool itemPartsBelong(EvDebug& log, TWMMDBCopyFailover& failover, const CopyFailoverConfigurationSetItem& item,
                     DBtran* tran) {
    if (item.flags & CF_REMOVE) return true;
    const int pathId = pathNamedById(failover, item, tran);
    if (pathId <= 0) {
        if (!(item.flags & CF_ADD)) return true;
        const int libraryId =
            item.libraryId > 0 ? item.libraryId : rules::libraryOfDrivePool(item.drivePoolId);
        return rules::dataPathPartsBelong(log, libraryId, item.zorozUdedeId, item.drivePoolId,
                                          item.spareGroupId);
    }
    if (!(item.flags & CF_SPARE_GROUP)) return true;
    MMDebug debug;
    MMDataPath_t row;
    // A path that cannot be read fails when the item is applied.
    if (MMDataPathDB(debug).getInfoByDataPathId(pathId, row, tran) != 0 ||
        row.SpareGroupId == item.spareGroupId)
        return true;
    return rules::dataPathPartsBelong(log, rules::libraryOfDrivePool(row.DrivePoolId), row.HostClientId,
                                      row.DrivePoolId, item.spareGroupId);
}

}  // namespace

int EvArchMgr::handleChangeCopyFailoverConfig(int policyId, int copyId,
                                              std::vector<CopyFailoverConfigurationSetItem>& items,
                                              EvMessageContainer* reason, DBtran* tran, bool audit) {
    EvDebug log;
    EvMessageContainer ownMessages;
    EvMessageContainer* messages = reason;
    auto fail = [&](long long messageId) {
        if (messages) messages->SetMessageID(static_cast<std::int32_t>(messageId), true);
        return -1;
    };

    ArchGroupCopy copyRead(tran);
    copyRead.setWhere("id = %d", copyId);
    if (int rc = getOneRow(&copyRead, false, -1, 0)) {
        log.Debug(kTag, "Failed to retrieve copy [%d] info with error [%d]: %s", copyId, rc,
                  copyRead.getErrorStr(rc));
        return fail(kChangeFailed);
    }
    const ArchGroupCopy_t copy = *copyRead.getDataPtr();
    const std::uint32_t dedupeFlags = static_cast<std::uint32_t>(copy.dedupeFlags);

    // Before any item is applied: every item names a path of this copy (or of its SILO copy) or none, as
    // the caller's rights are those of this copy; every removal takes away the path it names; and every
    // path added or moved has parts that belong together.
    auto refuseUnchanged = [&](const std::string& refusal) {
        log.Error(kTag, "%s", refusal.c_str());
        if (messages) {
            messages->SetMessageID(static_cast<std::int32_t>(kOutOfReach), true);
            *messages << static_cast<const char*>(copy.name) << refusal.c_str();
        }
        return -1;
    };
    const DataPathReach reach(copyId, tran);
    if (const std::string refusal = reach.refusalOf(items); !refusal.empty()) return refuseUnchanged(refusal);
    TWMMDBCopyFailover failover;
    // The path each removal takes away, as the items name it in the state they are checked against: an
    // earlier item that moves another path onto the same parts does not make the removal take that one.
    std::vector<int> removedPath(items.size(), 0);
    for (size_t index = 0; index < items.size(); ++index) {
        const CopyFailoverConfigurationSetItem& item = items[index];
        if (item.flags & CF_REMOVE) {
            if (const std::string refusal = removalRefusal(copyId, failover, item, tran, removedPath[index]);
                !refusal.empty())
                return refuseUnchanged(refusal);
        } else if (!itemPartsBelong(log, failover, item, tran)) {
            log.Error(kTag,
                      "Invalid data path: media agent [%d] drive pool [%d] spare group [%d] library [%d]",
                      item.zorozUdedeId, item.drivePoolId, item.spareGroupId, item.libraryId);
            return fail(kInvalidDataPath);
        }
    }

    // The paths before the change, from which its record is made.
    const std::vector<int> recordedCopies = {copyId, static_cast<int>(reach.siloCopyId())};
    std::map<int, MMDataPath_t> before;
    if (!readDataPaths(recordedCopies, tran, before)) return fail(kDataPathUnreadable);

    EvExternal names(0);
    VuZezAudit record(tran);
    EvMessageContainer param;
    record.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    if (audit) {
        char policyName[1024] = "";
        names.getArchiveGroupName(policyId, policyName, nullptr, nullptr);
        record.setGUIAuditOperation(0x54000011, static_cast<std::int32_t>(getUserId()));
        addAuditParam(record, param, 0x5500001a, static_cast<const char*>(policyName));
        addAuditParam(record, param, 0x5500001b, static_cast<const char*>(copy.name));
    }
    MMDebug debug;
    // A copy has one data path per drive pool and spare group.
    auto refusePairTaken = [&](int pathCopyId, int spareGroupId) {
        log.Error(kTag, "Datapath with the scratch pool[%d] already exists for Archive Group Copy [%d].",
                  spareGroupId, pathCopyId);
        if (messages) {
            messages->SetMessageID(static_cast<std::int32_t>(kPairTaken), true);
            *messages << static_cast<const char*>(copy.name);
        }
        return -1;
    };
    bool copyIsSilo = (copy.flags & kSiloCopy) != 0;
    int siloCopyId = 0;
    int targetCopyId = copyId;
    int siloItems = 0, regularItems = 0;
    std::vector<int> newlyAdded;
    int last = 0;

    for (size_t index = 0; index < items.size(); ++index) {
        const CopyFailoverConfigurationSetItem& item = items[index];
        int dataPathId = pathNamedById(failover, item, tran);
        const bool hwCompression = item.hardwareCompression == 1;
        bool added = false;

        if (item.flags & CF_REMOVE) {
            // The path goes with its pinned subclients; an earlier item of the call may have removed it
            // already, and then this one removes nothing.
            dataPathId = removedPath[index];
            APP_AppToDataPath pinned(tran);
            pinned.setWhere("dataPathId = %d", dataPathId);
            int rc = pinned.rowDelete();
            MMDataPath path(tran);
            path.setWhere("DataPathId = %d AND CopyId = %d", dataPathId, copyId);
            if (rc == 0 || rc == 100) rc = path.rowDelete();
            if (rc != 0 && rc != 100) {
                log.Debug(kTag, "Failed to remove datapath [%d] of copy [%d]: %s", dataPathId, copyId,
                          path.getErrorStr(rc));
                return fail(kRemoveFailed);
            }
            log.Debug(kTag, "Datapath [%d] removed for copy [%d]", dataPathId, copyId);
            continue;
        }

        if (dataPathId <= 0 && item.siloDataPath != 0 && !copyIsSilo) {
            // The first SILO data path of a deduplicated copy comes with the copy's SILO copy.
            CreateArchGroupCopyArgs_t args;
            CreateArchGroupCopyRet_t ret;
            args.archGroupId = policyId;
            args.name = std::string(copy.name) + "_SILO_Copy";
            args.description = "Automatically created SILO copy";
            args.flags = 0x80018;
            args.drivePoolId = item.drivePoolId;
            args.spareGroupId = item.spareGroupId;
            args.hwCompression = hwCompression;
            args.startTime = -static_cast<long long>(std::time(nullptr));
            args.endTime = 2147483647;
            args.sourceCopyId = copyId;
            args.siloAppId = copy.siloAppId;
            args.transaction = tran;
            ArchiveManagerKH manager(nullptr);
            if (manager.createArchGroupCopy(&args, &ret, "", false) != 0) {
                log.Debug(kTag, "Can not a Create SILO copy for dedup copy [%lu]",
                          static_cast<unsigned long>(ret.copyId));
                return -1;
            }
            siloCopyId = static_cast<int>(ret.copyId);
            AMAgingRule rule(static_cast<unsigned long long>(siloCopyId), tran);
            rule.setCycles(-1);
            rule.setDays(-1);
            rule.setJobs(-1);
            rule.setArchiverRetDays(-1);
            rule.setFlags(0);
            rule.setWeekStart(5);
            rule.setMonthStart(1);
            rule.setYearStart(0);
            rule.setMinutesSinceDayStarts(0);
            if (rule.createAgingRule() != 0) {
                log.Debug(kTag, "Can not Create Aging Rule, Archive Group Copy [%lu]",
                          static_cast<unsigned long>(siloCopyId));
                return -1;
            }
            copyIsSilo = true;
        }

        ++(item.siloDataPath != 0 ? siloItems : regularItems);

        if (dataPathId <= 0 && (item.flags & CF_ADD)) {
            if (!messages) messages = &ownMessages;
            bool acceptable = false;
            int count = 0;
            if (failover.areDPCandidatesAcceptable(policyId, item.zorozUdedeId, 0, acceptable, count,
                                                   messages, tran) == -1 ||
                !acceptable) {
                if (messages->GetMessageID() == 0)
                    messages->SetMessageID(static_cast<std::int32_t>(kAddFailed), true);
                return -1;
            }
            int pathFlags = kNewDataPath;
            targetCopyId = copyId;
            if (item.siloDataPath != 0) {
                pathFlags = kNewSiloDataPath;
                if (siloCopyId > 0) targetCopyId = siloCopyId;
            }
            // The same path (through the same media agent) is kept as it is; one through another media
            // agent would be a second path on the pair.
            if (const int rc = rules::pathOnPairThroughAnotherAgent(
                    targetCopyId, item.drivePoolId, item.spareGroupId, item.zorozUdedeId, tran);
                rc != 0)
                return rc < 0 ? fail(kAddFailed) : refusePairTaken(targetCopyId, item.spareGroupId);
            last = failover.addCFCandidate(targetCopyId, item.drivePoolId, item.zorozUdedeId, pathFlags,
                                           item.spareGroupId, hwCompression, dataPathId, 0, tran);
            if (last == 0)
                last = failover.setUseHardwareEncryption(dataPathId, item.hardwareEncryption, tran);
            // Any failure of the addition (a refused commit of its own is not -1) leaves no path to go on with.
            if (last != 0 || dataPathId <= 0) return fail(kAddFailed);
            added = true;
            newlyAdded.push_back(dataPathId);
            log.Debug(kTag, "New datapath [%d] added for copy [%d]", dataPathId, targetCopyId);
        }

        if (item.siloDataPath != 0) {
            if (copy.siloAppId <= 0) {
                log.Debug(kTag, "Failed to add SILO datapath becasue SILO is not enabled for copy [%d]",
                          copyId);
                return fail(kAddFailed);
            }
            ArchAddSiloDataPath silo(tran);
            silo.setValues(copy.siloAppId, dataPathId);
            const int rc = getOneRow(&silo, false, -1, 0);
            if (rc != 0 || silo.getDataPtr()->retVal != 0) {
                log.Debug(kTag,
                          "ArchAddSiloDataPath failed for siloAppId[%d] dataPathId[%d] due to erro [%d]: %s",
                          copy.siloAppId, dataPathId, rc != 0 ? rc : silo.getDataPtr()->retVal,
                          rc != 0 ? silo.getErrorStr(rc) : "");
                return fail(kAddFailed);
            }
        }

        MMDataPath_t row;
        last = MMDataPathDB(debug).getInfoByDataPathId(dataPathId, row, tran);
        if (last != 0) return fail(kDataPathUnreadable);

        // A path is not moved onto the pair that another path of its copy has (also one that an earlier
        // item of this call moved there).
        if ((item.flags & CF_SPARE_GROUP) && item.spareGroupId != row.SpareGroupId) {
            const int other = failover.getDataPathId(row.CopyId, row.DrivePoolId, item.spareGroupId, tran);
            if (other < 0) return fail(kChangeFailed);
            if (other > 0) return refusePairTaken(row.CopyId, item.spareGroupId);
        }

        // Each change against the row read before any of them.
        const struct {
            int bit;
            bool applies;
        } changes[] = {
            {CF_ENABLE, !added && !(row.Flag & kEnabled)},
            {CF_DISABLE, (row.Flag & kEnabled) != 0},
            {CF_PREFERRED, !(row.Flag & kPreferred)},
            {CF_SPARE_GROUP, item.spareGroupId != row.SpareGroupId},
            {CF_ACTIVE, !(row.Flag & kActive)},
        };
        for (const auto& change : changes) {
            if (!(item.flags & change.bit) || !change.applies) continue;
            switch (change.bit) {
                case CF_ENABLE:
                    last = failover.setDPEnabled(dataPathId, true, tran);
                    break;
                case CF_DISABLE:
                    last = failover.setDPEnabled(dataPathId, false, tran);
                    break;
                case CF_PREFERRED:
                    last = failover.changePreferredCFCandidate(dataPathId, tran);
                    break;
                case CF_SPARE_GROUP:
                    last = failover.updateCFSpareGroupIdByDPId(dataPathId, item.spareGroupId, tran);
                    break;
                default:
                    last = failover.setActiveCandidate(targetCopyId, item.drivePoolId, item.zorozUdedeId,
                                                       item.spareGroupId, tran);
            }
            if (last != 0) return fail(kChangeFailed);
        }

        if (item.flags & CF_PROPERTIES) {
            const bool chunk = static_cast<std::uint32_t>(row.ChunkSizeMB) != item.chunkSizeMB;
            const bool block = static_cast<std::uint32_t>(row.FlushBlockSizeKB) != item.blockSizeKB;
            const bool compression = row.IsHardwareCompressed != (hwCompression ? 1 : 0);
            const bool encryption = row.UseHardwareEncryption != item.hardwareEncryption;
            if (last == 0 && chunk)
                last = failover.setChunkSizeMB(dataPathId, static_cast<int>(item.chunkSizeMB), tran);
            if (last == 0 && block)
                last = failover.setFlushBlockSizeKB(dataPathId, static_cast<int>(item.blockSizeKB), tran);
            if (last == 0 && compression)
                last = failover.setHardwareCompression(dataPathId, hwCompression, tran);
            if (last == 0 && encryption)
                last = failover.setUseHardwareEncryption(dataPathId, item.hardwareEncryption, tran);
            if (last == -1) return fail(kChangeFailed);
        }
    }

    // The record says what changed in the paths, whatever the items asked.
    std::map<int, MMDataPath_t> after;
    if (!readDataPaths({copyId, static_cast<int>(reach.siloCopyId()), siloCopyId}, tran, after))
        return fail(kDataPathUnreadable);
    if (audit) describeDataPathChanges(*this, record, param, before, after);
    const bool changed = !samePaths(before, after);
    if (changed) {
        int pairsSetting = 0;
        if (MMConfigsDB(&debug).getConfigParamValue(
                "MMCONFIG_ADD_DATA_INTERFACE_PIARS_WHILE_ADDING_DATA_PATHS", pairsSetting, nullptr) != 0)
            pairsSetting = 0;
        if ((dedupeFlags & kDedupeOn) && pairsSetting == 1) {
            const std::string list = newlyAddedDataPathsXml(newlyAdded);
            log.DebugLvl(7, kTag, " Constructed <NewlyAddedDataPaths> XML:  %s", list.c_str());
            MMAddDataInterfacePairsWhileAddingDataPaths pairs(nullptr);
            pairs.setValues(list.c_str());
            int fetched = 0, rc;
            while ((rc = getNextRow(&pairs, &fetched, -1, 0)) == 0) {
                const MMAddDataInterfacePairsWhileAddingDataPaths_t& pair = *pairs.getDataPtr();
                const char* sourceName = pair.sourceClientName ? pair.sourceClientName : "";
                const char* destName = pair.destClientName ? pair.destClientName : "";
                log.Debug(
                    kTag,
                    "Inserted Data Interface pair configuration for clients: [%s - %s] and [%s - %s] in DB",
                    sourceName, pair.sourceClientInterface, destName, pair.destClientInterface);
                if (audit)
                    addAuditParam(record, param, 0x550004a0, sourceName,
                                  static_cast<const char*>(pair.sourceClientInterface), destName,
                                  static_cast<const char*>(pair.destClientInterface));
            }
            // A pair that could not be made does not undo the data path.
            if (rc != 100)
                log.Debug(kTag, "Failed to add Data Interface pairs with error [%d]: %s", rc,
                          pairs.getErrorStr(rc));
        }
    }

    const int kind = (dedupeFlags & kGlobalDedupePolicyCopy)           ? 1
                     : (copy.extendedFlags & kGlobalAuxCopyPolicyCopy) ? 2
                     : (copy.extendedFlags & kGlobalStoragePolicyCopy) ? 3
                                                                       : 0;
    if (kind != 0) {
        ArchSetDefaultDataPathForDependentCopies dependents(tran);
        dependents.setValues(copyId, kind);
        const int rc = getOneRow(&dependents, false, -1, 0);
        if (rc != 0 && rc != 100) {
            log.Debug(kTag,
                      "Failed to set default datapath for dependent copies of copy [%d] with error [%d]: %s",
                      copyId, rc, dependents.getErrorStr(rc));
            return fail(kChangeFailed);
        }
    }

    // The policy and copy names and at least one change; written in the caller's transaction, so a record
    // that cannot be written fails the changes it records.
    if (record.numParam() > 2) {
        if (const int rc = record.guiAudit(0); rc != 0) {
            log.Error(kTag,
                      "The audit record of the data path changes of copy [%d] could not be written [%d]",
                      copyId, rc);
            return fail(kChangeFailed);
        }
    }

    if (copy.siloAppId > 0 && siloItems == 0) {
        log.Debug(kTag, "No Silo datapath is given for copy [%d]", copyId);
        if (messages) messages->SetMessageID(static_cast<std::int32_t>(kChangeFailed), true);
    } else if (regularItems == 0) {
        log.Debug(kTag, "No regular datapath is given for copy [%d]", copyId);
        if (messages) messages->SetMessageID(static_cast<std::int32_t>(kChangeFailed), true);
    }
    return last;
}
