// The NAS control host of a storage policy, which the NetApp helpers route their DFM calls by.
#include "Db/Tbl/ArchGroupControlHost.h"
#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"

bool GetControlHostIdByArchGroupId(const int& archGroupId, int& controlHostId) {
    ArchGroupControlHost link(nullptr);
    link.setIsolationType(4);
    link.setWhere("ArchGroupId = %d", archGroupId);
    if (getOneRow(&link, false, -1, 0) == 0) {
        controlHostId = link.getDataPtr()->ControlHostId;
        return true;
    }
    EvDebug().Debug("GetControlHostIdByArchGroupId", " No ControlHost found for ArchGroupId [%d] in DB",
                    archGroupId);
    return false;
}
