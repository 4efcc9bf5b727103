/*
 * Reads one MMDrive row when built and keeps it together with the read's code, so later calls
 * answer from memory without another query.
 */
#include "managers/TWMMdriveInfo.h"

TWMMdriveInfo::TWMMdriveInfo(int driveId, int option) : TWMMbase(option) {
    MMDrive drives(nullptr);
    drives.setIsolationType(4);
    drives.setWhere("DriveId = %d", driveId);
    m_errorCode = getOneRow(&drives, false, -1, 0);
    if (m_errorCode == 0)
        m_row = *drives.getDataPtr();
    else
        setLastError(m_errorCode == 100 ? "Drive [" + std::to_string(driveId) + "] does not exist"
                                        : std::string(drives.getErrorStr(m_errorCode)));
}

std::string TWMMdriveInfo::getAccessPath(int drivePoolId) const {
    // A failed read and a drive of another pool both give an empty path.
    if (m_errorCode != 0 || m_row.DrivePoolId != drivePoolId) return std::string();
    return m_row.AccessPath;
}
