// The device side of a copy's data path: a library, the ZorozUdede that drives it, a drive pool of that
// library and a spare media group. Resolution fills what a request leaves open; validation checks that
// what a request names belongs together.
#include <string>
#include <vector>

#include "Db/Tbl/MMMountPath.h"
#include "core/EvArchMgrXML.h"
#include "managers/MMDrivePoolDB.h"
#include "managers/MMNDMPHostInfoDB.h"
#include "managers/TWMMDBDrivePool.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "managers/TWMMlibInfo.h"
#include "rules/CopyWordBits.h"
#include "rules/DataPathParts.h"
#include "rules/HandlerError.h"

namespace {

// Library type for which a drive pool with drives is enough: no spare group and no hardware
// compression are set.
constexpr int kDiskLibrary = 3;

const char* const kInfoTag = "EvArchMgrXML::getDataPathInfo";
const char* const kValidateTag = "validateDataPath";

}  // namespace

// Fills drivePoolId first, then spareGroupId for non-disk libraries, then, unless mode is 1, media
// type, recording format and compression. Values already above 0 are kept. Outputs are written as
// they are found, so a failing call may still have changed some; e.g. a failed default spare group
// leaves spareGroupId at -1.
bool EvArchMgrXML::getDataPathInfo(int libraryId, int zorozUdedeId, std::string name, int mode,
                                   int& drivePoolId, int& mediaTypeId, int& recordingFormatId,
                                   int& spareGroupId, int& hwCompression) {
    TWMMlibInfo library(libraryId, 1);
    TWMMDBDrivePool drivePools;
    int libraryType = 0;
    LibrarySubType subType = 0;
    if (library.getLibraryTypes(libraryType, subType) != 0) {
        m_event.Error(kInfoTag, "Failed to get type and subtype for library %d\n", libraryId);
        rules::setCatalogueError(*this, 0x230000D3, library.getLibAliasName());
        return false;
    }
    // Reports that the library has no usable drive pool. The library alias name is passed as both
    // arguments.
    auto noDrivePool = [&]() {
        rules::setCatalogueError(*this, 0x2400004F, library.getLibAliasName(), library.getLibAliasName());
        return false;
    };

    // The drive pool comes from the first pool listed for the ZorozUdede and library. Failing
    // that, it is the first pool of the NDMP host whose client is the ZorozUdede.
    if (drivePoolId <= 0) {
        std::vector<MMDrivePoolInfo> pools;
        int count = 0;
        if (drivePools.getDrivePoolList(zorozUdedeId, libraryId, pools, count) != 0) {
            m_event.Error(kInfoTag, "Get DrivePool list for library %d failed\n", libraryId);
            char text[1024] = "";
            drivePools.getLastError(text, sizeof text);
            m_errorCode = 0x230000BD;
            m_errorText = text;
            return false;
        }
        if (count > 0) {
            drivePoolId = pools.front().drivePoolId;
        } else {
            // The ZorozUdede may reach the library through the NDMP host it controls.
            MMDebug log;
            MMNDMPHostInfoDB hosts(log);
            MMNDMPHostInfo_t host;
            int rc = hosts.getInfoByClientId(zorozUdedeId, host, nullptr);
            // A result of 100 is only noted at debug level; other failures are logged as errors.
            // In both cases the pool stays unresolved and the check below refuses.
            if (rc == 0) {
                MMDrivePoolDB poolsOfHost(log);
                std::vector<MMDrivePool_t> hostPools;
                if (poolsOfHost.getListByNDMPHostId(host.ndmpHostId, hostPools, nullptr) == 0 &&
                    !hostPools.empty())
                    drivePoolId = hostPools.front().DrivePoolId;
                // The host pool list is released whether or not any pool was found.
                MMDrivePoolDB::DeleteList(hostPools);
            } else if (rc == 100) {
                m_event.DebugLvl(2, kInfoTag, "Unable to find NDMPHostId for ZorozUdede ID[%d]",
                                 zorozUdedeId);
            } else {
                m_event.Error(kInfoTag, "Failed to get ndmpHostId for ZorozUdede ID:[%d] with error [%d] \n",
                              zorozUdedeId, hosts.getDBError());
            }
        }
        if (drivePoolId <= 0) {
            m_event.Error(kInfoTag, "getDrivePoolList returned empty for MAId[%d] libId[%d]", zorozUdedeId,
                          libraryId);
            return noDrivePool();
        }
    }

    // The media type and recording format of the drive pool's drives.
    auto mediaOfDrivePool = [&](TWMMdrivePoolInfo& pool) {
        std::vector<int> mediaTypes;
        if (!pool.getDesiredMediaType(mediaTypes)) {
            m_event.Error(kInfoTag, "Get Desired Media Type failed\n");
            rules::setCatalogueError(*this, 0x230000BE, pool.getDrivePoolName());
            return false;
        }
        // Only the first media type and the first recording format are taken.
        mediaTypeId = mediaTypes.front();
        TWMMdrivePoolInfo::deleteMediaTypesList(mediaTypes);
        std::vector<int> formats;
        if (!pool.getRecordingFormats(formats)) {
            m_event.Error(kInfoTag, "Get Media Group Recording Formats failed\n");
            rules::setCatalogueError(*this, 0x230000BF, pool.getDrivePoolName());
            return false;
        }
        recordingFormatId = formats.front();
        TWMMdrivePoolInfo::deleteRecordingFormats(formats);
        return true;
    };

    if (libraryType == kDiskLibrary) {
        // Mode 1 asks only for the drive pool, so a disk library returns here with spareGroupId
        // and hwCompression as passed.
        if (mode == 1) return true;
        TWMMdrivePoolInfo pool(drivePoolId, 1);
        // A disk drive pool without drives counts as no drive pool. The error text that
        // noDrivePool sets is logged as well.
        if (pool.getNumDrives() <= 0) {
            noDrivePool();
            m_event.Error(kInfoTag, "%s", m_errorText.c_str());
            return false;
        }
        if (!mediaOfDrivePool(pool)) return false;
        // Disk libraries take no spare media group and no hardware compression.
        hwCompression = 0;
        spareGroupId = 0;
        return true;
    }

    if (spareGroupId <= 0) {
        // A result of -1 is a failure, and the library's last error becomes m_errorText.
        spareGroupId = library.getDefaultSpareGrp();
        if (spareGroupId == -1) {
            m_event.Error(kInfoTag, "Get default spare group failed");
            char text[1024] = "";
            library.GetLastError(text, sizeof text);
            m_errorCode = 0x230006EB;
            m_errorText = text;
            return false;
        }
    }
    // Mode 1 stops after the spare group; media type, recording format and compression stay as
    // passed.
    if (mode == 1 || drivePoolId <= 0) return true;
    TWMMdrivePoolInfo pool(drivePoolId, 1);
    if (!mediaOfDrivePool(pool)) return false;
    // Their hardware compression follows the NDMP drive of the pool.
    if (rules::isTapeLikeLibrary(libraryType)) {
        // Compression starts at 1 and checkNasCompressSetting may change it. Other non-disk
        // library types leave hwCompression as the caller passed it.
        unsigned long long compression = 1;
        checkNasCompressSetting(drivePoolId, name, compression, m_alert,
                                static_cast<unsigned long long>(m_localeId));
        hwCompression = static_cast<int>(compression);
    }
    return true;
}

bool EvArchMgrXML::validateDataPath(int libraryId, int zorozUdedeId, int drivePoolId, int spareGroupId,
                                    int copyId, int dedupeFlags) {
    // Applies only to an existing copy with deduplication on. The query passes when a mount path
    // in the master pools of the copy's drive pools has a mount path type that the library also
    // has.
    if (copyId > 0 && (dedupeFlags & rules::bits::kDedupeOn) != 0) {
        // A deduplicated copy keeps to the mount path types it writes to already.
        MMMountPath mountPaths(nullptr);
        mountPaths.setIsolationType(4);
        mountPaths.setWhere(
            "MasterPoolId IN (SELECT MasterPoolId FROM MMDrivePool DRP,MMDataPath DP WHERE "
            "DRP.DrivePoolId = DP.DrivePoolId AND DP.CopyId = %d) AND MountPathTypeId IN (SELECT "
            "MountPathTypeId FROM MMMountPath WHERE LibraryId = %d)",
            copyId, libraryId);
        int rc = getOneRow(&mountPaths, false, -1, 0);
        // 100 means no matching row, so the types are incompatible; any other nonzero result is a
        // read error. Both refuse.
        if (rc == 100) {
            m_event.Error(
                kValidateTag,
                "Error: Type of Data Path given as input is not compatible with the Data Paths in this copy");
            return false;
        }
        if (rc != 0) {
            m_event.Error(kValidateTag, " Error in getting result from MMMountPath Table [%d]", rc);
            return false;
        }
    }

    // The part check runs last, and for copies without deduplication as well.
    return rules::dataPathPartsBelong(m_event, libraryId, zorozUdedeId, drivePoolId, spareGroupId);
}
