// What holds of a copy's data paths whenever a transaction commits (core/CommitGuard.h): every path's drive
// pool, media agent, library and spare group belong together, a copy has one path per drive pool and spare
// group and exactly one default path, and no subclient is pinned to a path that is gone. The connection's
// triggers note the copies whose paths or pins the transaction writes.
#pragma once

#include <string>

namespace archdb {
class Connection;
}

// The refusal of a second data path on a copy's drive pool and spare group; its text names the copy.
inline constexpr long long kDataPathPairTaken = 0x230006b1;

// Makes the notes ready as an outermost transaction begins on the connection.
void dataPathNotesBegun(archdb::Connection& conn);

// Runs the guard over the copies that the open transaction wrote: 0 when it holds, else the catalogue
// message of the refusal (0x23000c09 "Invalid data path.", kDataPathPairTaken, 0x2300068e for a copy without
// exactly one default path), with the log's account of it in `refusal` and the name of the copy it names in
// `copyNamed`.
long long dataPathGuardRefusal(std::string& refusal, std::string& copyNamed);
