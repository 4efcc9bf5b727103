/*
 * Reads one spare media group row by its id through the base class's readOne.
 */
#include "managers/MMSpareGroupDB.h"

int MMSpareGroupDB::getInfo(int spareGroupId, MMSpareGroup_t& row, DBtran* tran) {
    if (int code; forced("MMSpareGroupDB::getInfo", code)) return code;
    MMSpareGroup groups(tran);
    groups.setWhere("SpareGroupId = %d", spareGroupId);
    return readOne(groups, row, "No spare media group [" + std::to_string(spareGroupId) + "]");
}
