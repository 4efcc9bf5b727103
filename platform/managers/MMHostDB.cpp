/*
 * Builds a host's hardware report from its MMHostHardware row and its client name.
 */
#include "managers/MMHostDB.h"

#include "Db/Tbl/APP_Client.h"
#include "managers/tables/MMHostHardware.h"
#include "messages/MediaManager/WSPlatformHwInfo.h"

int MMHostDB::getScaleOutHardwareInformation(int clientId, MediaManager::WSPlatformHwInfo& info,
                                             DBtran* tran) {
    clearError();
    if (int code; forced("MMHostDB::getScaleOutHardwareInformation", code)) return code;
    MMHostHardware hardware(tran);
    hardware.setWhere("ClientId = %d", clientId);
    MMHostHardware_t row;
    if (int rc =
            readOne(hardware, row, "The hardware of host [" + std::to_string(clientId) + "] is not known"))
        return rc;
    // The hardware row is read first, so a host never examined gives 100 with the hardware message
    // even when it is not a client either.
    APP_Client client(tran);
    client.setWhere("id = %d", clientId);
    APP_Client_t clientRow;
    if (int rc = readOne(client, clientRow, "Host [" + std::to_string(clientId) + "] is not a client"))
        return rc;
    // The report is touched only after both reads succeed; on any failure above, it stays as the
    // caller passed it.
    info = MediaManager::WSPlatformHwInfo();
    info.hostName.set(clientRow.name);
    info.platformModel.set(row.PlatformModel);
    info.cpuCores.set(row.CpuCores);
    info.memoryGB.set(row.MemoryGB);
    info.dataDisks.set(row.DataDisks);
    info.cacheDisks.set(row.CacheDisks);
    info.networkGbps.set(row.NetworkGbps);
    info.scaleOutQualified.set(row.ScaleOutQualified);
    return 0;
}
