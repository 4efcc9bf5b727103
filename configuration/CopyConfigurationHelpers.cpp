// Small helpers of the copy configuration that the XML copy and policy requests share: the compression of a
// NAS drive pool, the SILO application of a copy, a library's name and the default financial calendar.
#include <cstdio>
#include <string>
#include <vector>

#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgr.h"
#include "core/events/EvEventArguments.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "managers/TWMMdriveInfo.h"
#include "managers/TWMMdrivePoolInfo.h"

namespace {
constexpr int kNasDrivePool = 3;
}

// Brings `compression` in line with the first drive of a NAS drive pool and logs an info event
// when it changes. It is left as it was for a pool id of 0 or less, another pool type, a pool
// without drives, or an access path not starting with "nrst".
void checkNasCompressSetting(int drivePoolId, std::string name, unsigned long long& compression, EvAlertEx&,
                             unsigned long long localeId) {
    if (drivePoolId <= 0) return;
    TWMMdrivePoolInfo pool(drivePoolId, 1);
    if (pool.getDrivePoolType() != kNasDrivePool) return;
    std::vector<int> drives;
    int count = 0;
    if (!pool.getDriveList(drives, count) || count <= 0) return;
    TWMMdriveInfo drive(drives.front(), 1);
    const std::string path = drive.getAccessPath(drivePoolId);
    // A tape device "nrst...": the rewinding form ending in 'a' writes compressed.
    if (path.rfind("nrst", 0) != 0) return;
    // Example: the path "nrst0a" gives 1. If compression was 0, it becomes 1, and the event
    // carries the name, "on" and the path.
    const unsigned long long wanted = path.back() == 'a' ? 1 : 0;
    if (wanted == compression) return;
    compression = wanted;
    EvEvent event;
    event.setLocaleId(static_cast<long long>(localeId));
    const char* state = wanted ? "on" : "off";
    event << name.c_str() << state << path.c_str();
    event.InfoEvent(0x23000174, 0, 0);
}

bool EvArchMgr::updateSiloAppIdForCopy(int copyId, int siloAppId, DBtran* tran) {
    ArchGroupCopy copy(tran);
    copy.setWhere("id = %d", copyId);
    // A nonzero code from rowUpdate is the failure, and it is logged with its text.
    if (int rc = copy.rowUpdate("siloAppId = %d", siloAppId)) {
        EvDebug().Error("updateSiloAppIdForCopy",
                        "Error setting siloAppId for copyId [%d] in updateSiloAppIdForCopy(): %s", copyId,
                        copy.getErrorStr(rc));
        return false;
    }
    return true;
}

// `buffer` must hold at least 513 bytes. An unknown id writes a placeholder text with the id
// instead of failing, and the buffer is returned either way.
char* EvArchMgr::getLibraryName(unsigned long long libraryId, char* buffer) {
    MMLibrary library(nullptr);
    library.setWhere("LibraryId = %d", static_cast<int>(libraryId));
    if (getOneRow(&library, false, -1, 0) == 0)
        EvCopyText(buffer, 513, library.getDataPtr()->AliasName);
    else
        std::snprintf(buffer, 513, "Unknown Library Id [%lu]", static_cast<unsigned long>(libraryId));
    return buffer;
}

int EvArchMgr::getDefaultFinancialCalendarId(int& calendarId) {
    APP_CustomCalendar calendar(nullptr);
    calendar.setWhere("isDefault = %d", 1);
    // On failure, calendarId is left untouched and -1 is returned. On success, it gets the row's
    // id and 0 is returned.
    if (int rc = getOneRow(&calendar, false, -1, 0)) {
        EvDebug().Error("EvArchMgr::getDefaultFinancialCalendarId",
                        "Failed to get row from table APP_CustomCalendar errorcode[%d]", rc);
        return -1;
    }
    calendarId = calendar.getDataPtr()->id;
    return 0;
}
