// Display texts of the media-management database: drive pool types, cloud device types and the status
// of a medium's side. The texts are this stand-in's own; the locale is accepted and not used.
#pragma once

#include <string>

class TWMMDBbase {
  public:
    // The text of a drive pool type into `text`; 0.
    static int getDrivePoolString(int drivePoolType, std::string& text, int reserved);
    // The name of a cloud device type (any device type other than tape and disk).
    static std::string getCloudTypeString(int deviceTypeId, long long localeId);
    // The text of a side's status flags.
    static std::string getVolumeStatusString(unsigned int statusFlags, long long localeId);
};
