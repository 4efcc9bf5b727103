/*
 * Streams the data paths of a storage policy copy into the reply, one database row per path. A
 * shown path adds its full description, closed by item 9142 with 1. A path whose flag has bit 0x1
 * set also adds a separate set of default-path items. Every row, shown or not, adds its device
 * type and no-data flag. Disk libraries send "N/A" in place of drive pool and spare group names.
 */
#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "queries/DeviceTypeName.h"
#include "queries/QueryReplies.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;

// Compared with o_libType. Disk rows send "N/A" names and also the mount path type as item 8407.
constexpr int kDiskLibrary = 3;

}  // namespace

void EvArchMgr::lookupCopyFailoverConfig(unsigned long, unsigned long firstInput, unsigned long copyId,
                                         unsigned long clientId, unsigned long lastInput,
                                         bool defaultPathsOnly) {
    MMS2getCopyFailOverConfig paths(nullptr);
    paths.setIsolationType(4);
    // The four inputs are narrowed to int, and the procedure's fourth value is fixed at 0.
    paths.setValues(static_cast<int>(firstInput), static_cast<int>(copyId), static_cast<int>(clientId), 0,
                    static_cast<int>(lastInput));
    int fetched = 0;
    // The loop ends on any non-zero code from getNextRow. The end of data and an error both just
    // stop the loop, with nothing logged here.
    while (getNextRow(&paths, &fetched, -1, 0) == 0) {
        const MMS2getCopyFailOverConfig_t& row = *paths.getDataPtr();
        const bool isDefault = (row.o_DataPathFlag & 0x1) != 0;
        // With defaultPathsOnly, a non-default path adds only items 9629 and 9441 and no closing
        // 9142.
        const bool shown = !defaultPathsOnly || isDefault;
        const bool onDisk = row.o_libType == kDiskLibrary;
        if (shown) {
            addInt(*this, 9132, row.o_DataPathId);
            addIdText(*this, 2048, row.o_MAId, row.o_MAName);
            addInt(*this, 9062, row.o_MAReleaseId);
            addIdText(*this, 2049, row.o_libId, row.o_libName);
            addInt(*this, 9133, row.o_ChunkSizeMB);
            addInt(*this, 9134, row.o_FlushBlockSizeKB);
            addIdText(*this, 8061, row.o_drivePoolId, onDisk ? "N/A" : row.o_drivePoolName);
            addIdText(*this, 8454, row.o_spareGroupId, onDisk ? "N/A" : row.o_spareGroupName);
            if (onDisk) addInt(*this, 8407, row.o_mountPathTypeId);
            addInt(*this, 8344, row.o_DataPathFlag);
            addIdText(*this, 9097, row.o_IdxCacheId, row.o_IdxCacheName);
            // Hardware compression 0 is sent as -1 unless the library type is 1 or 4. For example,
            // type 3 with 0 gives -1, while type 1 with 0 gives 0.
            addInt(*this, 2380,
                   row.o_HWCompression == 0 && row.o_libType != 1 && row.o_libType != 4
                       ? -1
                       : row.o_HWCompression);
            addInt(*this, 9230, row.o_HWEncryption);
            addInt(*this, 9138, row.o_priority);
            // The interface items come only when a client id was given, and item 2370 carries that
            // requested id, not a row value.
            if (clientId != 0) {
                addIdText(*this, 2370, static_cast<long long>(clientId), row.o_clientInterface);
                addIdText(*this, 2371, row.o_MAId, row.o_zorozUdedeInterface);
            }
            addInt(*this, 9148, row.o_NoOfClientSubSelects);
        }
        if (isDefault) {
            addIdText(*this, 2044, row.o_libId, row.o_libName);
            addIdText(*this, 2042, row.o_MAId, row.o_MAName);
            // A default path always sends item 8247 as id 0 with "N/A".
            addIdText(*this, 8247, 0, "N/A");
            addIdText(*this, 8074, row.o_drivePoolId, onDisk ? "N/A" : row.o_drivePoolName);
            addIdText(*this, 2043, row.o_spareGroupId, onDisk ? "N/A" : row.o_spareGroupName);
            queryreply::addIntIn8(*this, 2290, row.o_drivePoolTypeId);
        }
        // The name comes from the locale of a freshly made EvEvent, not from the request's handle.
        addIdText(*this, 9629, row.o_DeviceTypeId,
                  deviceTypeName(row.o_DeviceTypeId, EvEvent().getLocaleId()));
        addInt(*this, 9441, row.o_hasNoData);
        // Closes a shown path's items; hidden rows send no such marker.
        if (shown) addInt(*this, 9142, 1);
    }
}
