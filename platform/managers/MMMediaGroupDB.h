// Media groups of copies: the media a copy writes grouped by the spare media group they come from, each
// group with the media type and recording format of its media.
#pragma once

#include <vector>

#include "managers/MMBaseDB.h"

struct MMMediaGroup_t {
    int mediaGroupId = 0;
    int copyId = 0;
    int mediaTypeId = 0;
    int recordingFormatId = 0;
};

class MMMediaGroupDB : public MMBaseDB {
  public:
    explicit MMMediaGroupDB(MMDebug& log) : MMBaseDB(log) {}

    // The groups of the copy's data paths in spare group order: 0 (a copy without data paths has none),
    // else the database's code.
    int getListByCopyId(int copyId, std::vector<MMMediaGroup_t>& groups, int& count, DBtran* tran);
    static void DeleteList(std::vector<MMMediaGroup_t>& groups) { groups.clear(); }
};
