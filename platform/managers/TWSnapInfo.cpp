/*
 * Fills the snapshot list from SMControlHost, taking each host with a positive ControlHostId in id
 * order.
 */
#include "managers/TWSnapInfo.h"

#include "Db/Tbl/SMControlHost.h"
#include "managers/ForcedResults.h"

int TWSnapInfo::getSnapInfoList(std::vector<_AppSnapInfo>& list) {
    list.clear();
    int forced;
    // The list is cleared first, so a forced answer returns an empty list.
    if (managers::forcedResult("TWSnapInfo::getSnapInfoList", forced)) return forced;
    SMControlHost hosts(nullptr);
    hosts.setIsolationType(4);
    hosts.setWhere("ControlHostId > %d", 0);
    hosts.setOrderBy("ControlHostId");
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&hosts, &fetched, -1, 0)) == 0) {
        _AppSnapInfo entry;
        entry.id = hosts.getDataPtr()->ControlHostId;
        entry.snapName = hosts.getDataPtr()->SMHostName;
        list.push_back(std::move(entry));
    }
    // 100 marks the end of rows; any other code is returned with the rows read so far kept.
    return rc == 100 ? 0 : rc;
}
