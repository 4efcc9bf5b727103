// One drive pool as the media library describes it: its drives, media types, recording formats and name.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/MMDrivePool.h"
#include "managers/TWMMbase.h"
#include "managers/tables/MMDrive.h"

class TWMMdrivePoolInfo : public TWMMbase {
  public:
    // The pool is read when it is built; a pool that cannot be read answers every call with a failure.
    TWMMdrivePoolInfo(int drivePoolId, int option);

    // The number of drives; -1 when the pool cannot be read.
    int getNumDrives();
    // The media types and recording formats the pool's drives write, each once, in drive order; false when
    // there is none.
    bool getDesiredMediaType(std::vector<int>& mediaTypes);
    static void deleteMediaTypesList(std::vector<int>& mediaTypes) { mediaTypes.clear(); }
    bool getRecordingFormats(std::vector<int>& formats);
    static void deleteRecordingFormats(std::vector<int>& formats) { formats.clear(); }
    const char* getDrivePoolName() const { return m_row.DrivePoolName; }
    // 0 with the most drives a job may switch between, else non-zero.
    int getMaxDrivesToSwitch(int& maxDrives);
    int getLibraryId();
    int getDrivePoolType() const { return m_row.DrivePoolType; }
    // The ids of the pool's drives in id order and their count; false when it has none or cannot be read.
    bool getDriveList(std::vector<int>& driveIds, int& count);

  private:
    bool driveValues(int MMDrive_t::*column, std::vector<int>& values);

    int m_drivePoolId;
    int m_errorCode = 0;
    MMDrivePool_t m_row;
};
