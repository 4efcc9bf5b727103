/*
 * Reads the lowest-id device of a library and copies its fields into the platform device record.
 */
#include "managers/MMDeviceDB.h"

#include "managers/tables/MMDevice.h"

int MMDeviceDB::getDeviceInfoFromLibraryId(int libraryId, MMDevice_t& device, DBtran* tran) {
    if (int code; forced("MMDeviceDB::getDeviceInfoFromLibraryId", code)) return code;
    MMDeviceTbl devices(tran);
    devices.setWhere("LibraryId = %d", libraryId);
    devices.setOrderBy("DeviceId");
    MMDeviceTbl_t row;
    if (int rc = readOne(devices, row, "Library [" + std::to_string(libraryId) + "] has no device"))
        return rc;
    // The record is reset first, so fields not taken from the row start at their defaults; the
    // name is cut to the record's buffer.
    device = MMDevice_t();
    device.deviceId = row.DeviceId;
    strcpy_s(device.deviceName, sizeof device.deviceName, row.DeviceName);
    device.libraryId = row.LibraryId;
    device.deviceType = row.DeviceTypeId;
    return 0;
}
