// One drive as the media library describes it.
#pragma once

#include <string>

#include "managers/TWMMbase.h"
#include "managers/tables/MMDrive.h"

class TWMMdriveInfo : public TWMMbase {
  public:
    // The drive is read when it is built; a drive that cannot be read has no access path.
    TWMMdriveInfo(int driveId, int option);

    // The device path through which the drive of the drive pool is reached; empty when it has none or is
    // not a drive of that pool.
    std::string getAccessPath(int drivePoolId) const;

  private:
    int m_errorCode = 0;
    MMDrive_t m_row;
};
