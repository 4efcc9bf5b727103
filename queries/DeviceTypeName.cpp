/*
 * Names a device type id, passing every id except 0 and 1 to the platform's locale-aware cloud
 * type lookup.
 */
#include "queries/DeviceTypeName.h"

#include "managers/TWMMDBbase.h"

std::string deviceTypeName(int deviceTypeId, long long localeId) {
    if (deviceTypeId == 0) return "Tape";
    if (deviceTypeId == 1) return "Disk";
    return TWMMDBbase::getCloudTypeString(deviceTypeId, localeId);
}
