/*
 * Supplies the management server's client id from the platform settings and reads the array
 * controller client of a control host from its SMControlHost row.
 */
#include "managers/ArrayRouting.h"

#include <cstdint>

#include "Db/Tbl/SMControlHost.h"
#include "host/settings/TWPlatformInfo.h"

unsigned long long GetKeelhallClientId() {
    std::uint64_t id = 0;
    // Only a positive id read from the setting is used; a read returning 0 or an id of 0 falls
    // back to 2.
    if (TWPlatformInfo().getNumber("Base", "nKeelhallClientId", &id) != 0 && id > 0) return id;
    return 2;
}

bool GetArrayControllerByControlHostId(const std::string&, int controlHostId, unsigned long long& clientId) {
    SMControlHost host(nullptr);
    host.setIsolationType(4);
    host.setWhere("ControlHostId = %d", controlHostId);
    // A missing or unreadable row and a nonpositive ClientId all give false, and clientId is then
    // left as it was.
    if (getOneRow(&host, false, -1, 0) != 0 || host.getDataPtr()->ClientId <= 0) return false;
    clientId = static_cast<unsigned long long>(host.getDataPtr()->ClientId);
    return true;
}
