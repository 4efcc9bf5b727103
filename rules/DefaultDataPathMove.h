// Where a copy update moves the copy's default data path, and where a path is added. A copy never has two
// data paths on one drive pool and spare group, so a request refuses a move or an addition onto a pair that
// another path of the copy already has, and it tests that before anything is moved or added.
#pragma once

#include "host/log/MMDebug.h"

class DBtran;

namespace rules {

// The id of the copy's data path that already has the drive pool and spare group that the default data path
// would have after the update: each the one the update names (an id above 0), else the one the default path
// has now. 0 when the update moves the default path nowhere, when no path is in the way, or when the copy has
// no default data path (the update's later steps report a path that cannot be read); `spareGroupId` is set
// to the spare group of that pair.
int pathInTheWayOfDefaultPath(MMDebug& log, int copyId, long long namedDrivePoolId,
                              long long namedSpareGroupId, int& spareGroupId);

// Whether the copy's default data path, moved as `pathInTheWayOfDefaultPath` reads the update, keeps parts
// that belong together: the named drive pool comes with its own ZorozUdede and library, and the spare group
// must be one of that library's. True when the update moves it nowhere or the copy has no default path.
bool defaultPathMoveBelongs(MMDebug& log, int copyId, long long namedDrivePoolId,
                            long long namedSpareGroupId);

// The id of the copy's data path on the drive pool and spare group through another ZorozUdede than the one
// given, read on `tran`: a path added there through that ZorozUdede would be a second one on the pair (the
// same path through the same ZorozUdede is kept as it is). 0 for none, -1 when it cannot be read.
int pathOnPairThroughAnotherAgent(int copyId, int drivePoolId, int spareGroupId, int zorozUdedeId,
                                  DBtran* tran);

}  // namespace rules
