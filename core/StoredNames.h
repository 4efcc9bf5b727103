// The names that a record, an alert or an answer gives the rows a request names by id and by name: each
// row's own, read by its id, so that the trail names what was changed whatever name the request gives. The
// request's name (`given`) serves only where the id names no row that can be read (an id of 0 or below, one
// beyond range, or one that is not there).
#pragma once

#include <string>

class DBtran;

namespace requestframe {

// A policy and a copy, read in `tran` when given.
std::string storedPolicyName(long long policyId, const std::string& given, DBtran* tran = nullptr);
std::string storedCopyName(long long copyId, const std::string& given, DBtran* tran = nullptr);
// Whether the storage policy, as read in `tran` when given, has the copy as its default copy: what a record
// may say of a copy that stopped being primary. `given` where the policy cannot be read (the copy updates
// give true: nothing shows that an unread policy changed).
bool storedIsDefaultCopy(long long policyId, long long copyId, bool given, DBtran* tran = nullptr);
// A client (a media agent), a spare media group and a library (the name it is shown by).
std::string storedClientName(long long clientId, const std::string& given);
std::string storedSpareGroupName(long long spareGroupId, const std::string& given);
std::string storedLibraryName(long long libraryId, const std::string& given);
// A client group, as the list of the client groups that a storage pool may serve holds it.
std::string storedClientGroupName(long long storagePoolId, long long clientGroupId, const std::string& given,
                                  DBtran* tran = nullptr);

}  // namespace requestframe
