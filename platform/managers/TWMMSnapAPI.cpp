/*
 * Looks up a snapshot control host by name in SMControlHost and copies the fields of the matching
 * row into SMControlHostInfo.
 */
#include "managers/TWMMSnapAPI.h"

#include "Db/Tbl/SMControlHost.h"
#include "managers/ForcedResults.h"

int TWMMSnapAPI::getControlHostInfoByHostName(const std::string& hostName, SMControlHostInfo& info) {
    int forced;
    if (managers::forcedResult("TWMMSnapAPI::getControlHostInfoByHostName", forced)) return forced;
    SMControlHost host(nullptr);
    host.setIsolationType(4);
    host.setWhere("SMHostName = '%s'", hostName.c_str());
    int rc = getOneRow(&host, false, -1, 0);
    // An unknown host is not a failure: 0 is returned, with info untouched and the last error
    // unchanged.
    if (rc == 100) return 0;
    if (rc) {
        setLastError(std::string("Reading the control host failed: ") + host.getErrorStr(rc));
        return -1;
    }
    // A found row returns 1, so a caller can tell found (1) from absent (0) and failed (-1).
    const SMControlHost_t& row = *host.getDataPtr();
    info.controlHostId = row.ControlHostId;
    info.snapShotEngineId = row.SnapShotEngineId;
    info.snapVendorName = row.SnapVendorName;
    info.arrayId = row.SMArrayId;
    info.hostIP = row.SMHostIP;
    info.hostName = row.SMHostName;
    info.portNumber = row.SMHostPortNumber;
    info.userName = row.SMHostUserName;
    info.flags = row.SMHostFlags;
    info.status = row.SMHostStatus;
    info.clientId = row.ClientId;
    info.isEnabled = row.IsEnabled;
    return 1;
}
