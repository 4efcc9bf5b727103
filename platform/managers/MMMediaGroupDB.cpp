/*
 * Lists the media groups reached through a copy's data paths, built from the spare-group rows
 * those paths name.
 */
#include "managers/MMMediaGroupDB.h"

#include <string>

#include "Db/Tbl/MMSpareGroup.h"

int MMMediaGroupDB::getListByCopyId(int copyId, std::vector<MMMediaGroup_t>& groups, int& count,
                                    DBtran* tran) {
    groups.clear();
    count = 0;
    if (int code; forced("MMMediaGroupDB::getListByCopyId", code)) return code;
    MMSpareGroup spareGroups(tran);
    spareGroups.setWhere("SpareGroupId IN (SELECT SpareGroupId FROM MMDataPath WHERE CopyId = %d)", copyId);
    std::vector<MMSpareGroup_t> rows;
    int rc = readList(spareGroups, rows, "Copy [" + std::to_string(copyId) + "] has no media group");
    // No group is not a failure: 0 with an empty list and count 0, both set before the forced
    // check, so every early return has them.
    if (rc == 100) {
        clearError();
        return 0;
    }
    if (rc != 0) return rc;
    for (const MMSpareGroup_t& row : rows)
        groups.push_back({row.SpareGroupId, copyId, row.MediaTypeId, row.PrefferedRecordingFormatId});
    count = static_cast<int>(groups.size());
    return 0;
}
