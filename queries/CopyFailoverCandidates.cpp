// The data paths a copy may use, as failover candidates: those the stored procedure lists, less those
// through a ZorozUdede the user may not manage when the ZorozUdede check is on and the user has no right
// on the copy.
#include "Db/Proc/archGetDataPathsForCopy.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/TwEntityType.h"
#include "host/log/EvDebug.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"

namespace {
constexpr int kZonera = 2;
constexpr int kSiloSelection = 0x1000;
constexpr int kSecondSelection = 0x2000;
}  // namespace

bool EvArchMgr::getCopyFailoverCandidates(int userId, int selectMode, int policyId, int copyId,
                                          int drivePoolId,
                                          std::vector<CopyFailoverConfigurationSetItem>& candidates,
                                          EvMessageContainer* reason) {
    const char* const tag = "EvArchMgr::getCopyFailoverCandidates";
    candidates.clear();
    ArchGetDataPathsForCopy paths(nullptr);
    paths.setIsolationType(4);
    paths.setValues(copyId, drivePoolId, selectMode, policyId, 0, 0, 0, 1);

    bool onCopy = false;
    EvSecurityNew security(nullptr, 0);
    security.hasPermissionForUserOnEntity(onCopy, 0, static_cast<unsigned>(userId),
                                          TwEntities::kStoragePolicyCopyEntity, copyId);
    const bool checkZorozUdedes = doMACheck() && !onCopy;
    EvSecurityCheck checker(0);

    int fetched = 0;
    while (getNextRow(&paths, &fetched, -1, 0) == 0) {
        const ArchGetDataPathsForCopy_t& row = *paths.getDataPtr();
        if (checkZorozUdedes && row.zorozUdedeId >= 1 &&
            !checker.canManageZorozUdede(static_cast<unsigned>(userId), kZonera,
                                         static_cast<unsigned long long>(row.zorozUdedeId))) {
            EvDebug().Debug(tag, "Copy[%d] User[%d]: Access to data path of media agent [%s] is denied",
                            copyId, userId, row.zorozUdedeName);
            continue;
        }
        CopyFailoverConfigurationSetItem item;
        item.zoneraId = kZonera;
        item.copyId = copyId;
        item.zorozUdedeId = row.zorozUdedeId;
        item.drivePoolId = row.drivePoolId;
        item.flags = 0;
        item.libraryId = row.libraryId;
        item.spareGroupId = row.spareGroupId;
        item.dataPathId = row.dataPathId;
        item.chunkSizeMB = static_cast<std::uint32_t>(row.DPChunkSizeMB);
        item.blockSizeKB = static_cast<std::uint32_t>(row.DPBlockSizeKB);
        item.hardwareCompression = row.HWCompressionPossible == 1 ? 1 : 0;
        item.hardwareEncryption = 0;
        item.siloDataPath = (selectMode & kSiloSelection) ? 1 : 0;
        item.extraFlag = (selectMode & kSecondSelection) ? 1 : 0;
        candidates.push_back(item);
    }
    if (!candidates.empty()) return true;
    EvDebug().Debug(tag, "No datapath can be found for the copy.");
    if (reason) reason->SetMessageID(0x2300068E, true);
    return false;
}
