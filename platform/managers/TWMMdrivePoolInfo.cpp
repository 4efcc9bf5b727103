/*
 * Wraps one MMDrivePool row read at construction; a failed read is kept in m_errorCode, and the
 * methods that check it then fail. Drive-based answers query MMDrive by the pool's id on each
 * call. The media-type, recording-format and drive-id lists share driveValues, which picks one
 * column through a member pointer.
 */
#include "managers/TWMMdrivePoolInfo.h"

#include <algorithm>

#include "managers/ForcedResults.h"
#include "managers/tables/MMDrive.h"
#include "managers/tables/MMMasterPool.h"

TWMMdrivePoolInfo::TWMMdrivePoolInfo(int drivePoolId, int option)
    : TWMMbase(option), m_drivePoolId(drivePoolId) {
    MMDrivePool pools(nullptr);
    pools.setIsolationType(4);
    pools.setWhere("DrivePoolId = %d", drivePoolId);
    m_errorCode = getOneRow(&pools, false, -1, 0);
    if (m_errorCode == 0)
        m_row = *pools.getDataPtr();
    else if (m_errorCode == 100)
        setLastError("Drive pool [" + std::to_string(drivePoolId) + "] does not exist");
    else
        setLastError(pools.getErrorStr(m_errorCode));
}

int TWMMdrivePoolInfo::getNumDrives() {
    if (int forced; managers::forcedResult("TWMMdrivePoolInfo::getNumDrives", forced)) return forced;
    if (m_errorCode) return -1;
    MMDrive drives(nullptr);
    drives.setIsolationType(4);
    drives.setWhere("DrivePoolId = %d", m_drivePoolId);
    int fetched = 0, count = 0, rc;
    while ((rc = getNextRow(&drives, &fetched, -1, 0)) == 0) ++count;
    if (rc != 100) {
        setLastError(drives.getErrorStr(rc));
        return -1;
    }
    return count;
}

// Collects the column's distinct positive values from the pool's drives in DriveId order, so
// values 4, 0, 4, 7 give {4, 7}.
bool TWMMdrivePoolInfo::driveValues(int MMDrive_t::*column, std::vector<int>& values) {
    values.clear();
    if (m_errorCode) return false;
    MMDrive drives(nullptr);
    drives.setIsolationType(4);
    drives.setWhere("DrivePoolId = %d", m_drivePoolId);
    drives.setOrderBy("DriveId");
    int fetched = 0, rc;
    while ((rc = getNextRow(&drives, &fetched, -1, 0)) == 0) {
        int value = drives.getDataPtr()->*column;
        // Zero and negative values count as unset; the linear find keeps the order in which values
        // are first seen.
        if (value > 0 && std::find(values.begin(), values.end(), value) == values.end())
            values.push_back(value);
    }
    // A read failure empties the list, so false covers both no values and a failed read.
    if (rc != 100) {
        setLastError(drives.getErrorStr(rc));
        values.clear();
    }
    return !values.empty();
}

bool TWMMdrivePoolInfo::getDesiredMediaType(std::vector<int>& mediaTypes) {
    if (int forced; managers::forcedResult("TWMMdrivePoolInfo::getDesiredMediaType", forced))
        return forced != 0;
    return driveValues(&MMDrive_t::MediaTypeId, mediaTypes);
}

bool TWMMdrivePoolInfo::getRecordingFormats(std::vector<int>& formats) {
    if (int forced; managers::forcedResult("TWMMdrivePoolInfo::getRecordingFormats", forced))
        return forced != 0;
    return driveValues(&MMDrive_t::RecordingFormatId, formats);
}

int TWMMdrivePoolInfo::getMaxDrivesToSwitch(int& maxDrives) {
    if (int forced; managers::forcedResult("TWMMdrivePoolInfo::getMaxDrivesToSwitch", forced)) return forced;
    // Answered from the row read at construction; the read's code (100 for a missing pool) is
    // passed on.
    if (m_errorCode) return m_errorCode;
    maxDrives = m_row.MaxDrivesToSwitch;
    return 0;
}

int TWMMdrivePoolInfo::getLibraryId() {
    // The library belongs to the master pool, so one more read of MMMasterPool is needed.
    if (m_errorCode) return -1;
    MMMasterPool pools(nullptr);
    pools.setIsolationType(4);
    pools.setWhere("MasterPoolId = %d", m_row.MasterPoolId);
    int rc = getOneRow(&pools, false, -1, 0);
    if (rc == 0) return pools.getDataPtr()->LibraryId;
    setLastError(rc == 100 ? "The drive pool has no master pool" : pools.getErrorStr(rc));
    return -1;
}

// count follows the list, so it is 0 whenever false is returned.
bool TWMMdrivePoolInfo::getDriveList(std::vector<int>& driveIds, int& count) {
    const bool listed = driveValues(&MMDrive_t::DriveId, driveIds);
    count = static_cast<int>(driveIds.size());
    return listed;
}
