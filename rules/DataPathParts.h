// The device side of a data path belongs together: a library, the ZorozUdede that drives it, a drive pool
// of that library reached through that ZorozUdede, and a spare media group of that library. Every data path
// that a request adds or moves is tested so, whichever handler it comes through, so that no path is stored
// whose parts do not.
#pragma once

class DBtran;
class EvDebug;

namespace rules {

// Libraries (by type) whose data paths need a drive pool and a spare group.
bool isTapeLikeLibrary(int libraryType);

// Whether they belong together. A drive pool or spare group id below 1 names none, which only the libraries
// whose data paths need both (types 1 and 4) refuse. Logs why not under "validateDataPath".
bool dataPathPartsBelong(EvDebug& log, int libraryId, int zorozUdedeId, int drivePoolId, int spareGroupId);

// The library of the drive pool; 0 when the pool or its library cannot be read.
int libraryOfDrivePool(int drivePoolId);

// Whether the copy has a data path, read on `tran`; false also when that cannot be read. A request that
// creates a copy leaves it at least one.
bool copyHasDataPath(int copyId, DBtran* tran);

}  // namespace rules
