// The audit lines of a change of data paths, made from the paths as they were before the change and as
// they are after it: what was added, removed, moved to another spare group, enabled or disabled, made the
// default or the active one, and whose settings changed. A change that changed nothing has no line.
#pragma once

#include <map>
#include <vector>

#include "Db/Tbl/MMDataPath.h"

class DBtran;
class EvArchMgr;
class EvMessageContainer;
class VuZezAudit;

// The data paths of the copies by id, read on `tran`; false when they cannot be read.
bool readDataPaths(const std::vector<int>& copyIds, DBtran* tran, std::map<int, MMDataPath_t>& paths);

// Whether the paths are the same ones, alike in everything that a record describes.
bool samePaths(const std::map<int, MMDataPath_t>& before, const std::map<int, MMDataPath_t>& after);

// Adds a line to the record (each followed by whether the path is a SILO one) for each change from
// `before` to `after`, naming libraries through `handler`; the number of changes.
int describeDataPathChanges(EvArchMgr& handler, VuZezAudit& record, EvMessageContainer& param,
                            const std::map<int, MMDataPath_t>& before, const std::map<int, MMDataPath_t>& after);
