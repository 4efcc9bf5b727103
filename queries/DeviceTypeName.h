// The display name of a data path's device type, as the copy and data path replies carry it.
#pragma once

#include <string>

// "Tape" for 0, "Disk" for 1, else the platform's name of the cloud device type in the locale.
std::string deviceTypeName(int deviceTypeId, long long localeId);
