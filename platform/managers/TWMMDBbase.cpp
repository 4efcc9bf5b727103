/*
 * Turns media-management codes into display texts; the locale arguments are ignored.
 */
#include "managers/TWMMDBbase.h"

int TWMMDBbase::getDrivePoolString(int drivePoolType, std::string& text, int) {
    // Types 1, 3 and 10001 have fixed names; any other number is shown as itself, so 7 gives
    // "Drive pool type 7".
    switch (drivePoolType) {
        case 1:
            text = "Tape";
            break;
        case 3:
            text = "NDMP";
            break;
        case 10001:
            text = "Disk";
            break;
        default:
            text = "Drive pool type " + std::to_string(drivePoolType);
    }
    return 0;
}

std::string TWMMDBbase::getCloudTypeString(int deviceTypeId, long long) {
    return "Cloud storage (device type " + std::to_string(deviceTypeId) + ")";
}

// Flags are tested from the highest bit down, so 0x5 (aged and full) reads "Aged"; no flag set
// reads "Appendable".
std::string TWMMDBbase::getVolumeStatusString(unsigned int statusFlags, long long) {
    if (statusFlags & 0x4) return "Aged";
    if (statusFlags & 0x2) return "Read only";
    if (statusFlags & 0x1) return "Full";
    return "Appendable";
}
