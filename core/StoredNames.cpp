/*
 * Looks up the current name of a policy, copy, client, spare group, library or client group by its
 * id, falling back to the name the caller gives. Ids outside int, and ids of 0 or below, never
 * reach the database. Policy and copy names and the default-copy test go through EvExternal
 * lookups or an archGroup read, optionally inside the caller's transaction. The client-group name
 * is found by scanning the pool's client-group associations.
 */
#include "core/StoredNames.h"

#include <optional>

#include "Db/Proc/archGetStoragePoolClientGroupAssociation.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/archGroup.h"
#include "core/RequestNumbers.h"
#include "core/support/EvExternal.h"
#include "db/DBtable.h"

namespace requestframe {

namespace {

// The stored name of the row whose id is in range and above 0, else `given`.
std::string storedName(long long id, const std::string& given, DBtran* tran,
                       int (EvExternal::*lookUp)(int, EvExternal::NameBuffer, int*, DBtran*)) {
    // The default bounds are int's own, so an id like 4294967296 gives no value and falls back to
    // `given`, as does 0 or a negative id.
    const std::optional<int> bounded = boundedNumber<int>(id);
    if (!bounded || *bounded <= 0) return given;
    char name[1024] = "";
    EvExternal external(0);
    // The lookup is picked by member pointer; a nonzero result means the row was not read, and
    // `given` is kept.
    return (external.*lookUp)(*bounded, EvExternal::NameBuffer(name), nullptr, tran) == 0 ? std::string(name) : given;
}

}  // namespace

std::string storedPolicyName(long long policyId, const std::string& given, DBtran* tran) {
    return storedName(policyId, given, tran, &EvExternal::getArchiveGroupName);
}

std::string storedCopyName(long long copyId, const std::string& given, DBtran* tran) {
    return storedName(copyId, given, tran, &EvExternal::getArchGroupCopyName);
}

bool storedIsDefaultCopy(long long policyId, long long copyId, bool given, DBtran* tran) {
    const std::optional<int> id = boundedNumber<int>(policyId);
    if (!id || *id <= 0) return given;
    ArchGroup policy(tran);
    policy.setIsolationType(4);
    policy.setWhere("id = %d", *id);
    // copyId is compared as a long long, so a copy id beyond int simply never equals the stored
    // default.
    return getOneRow(&policy, false, -1, 0) == 0 ? policy.getDataPtr()->defaultCopy == copyId : given;
}

std::string storedClientName(long long clientId, const std::string& given) {
    return storedName(clientId, given, nullptr, &EvExternal::getClientName);
}

std::string storedSpareGroupName(long long spareGroupId, const std::string& given) {
    return storedName(spareGroupId, given, nullptr, &EvExternal::getSpareGroupName);
}

std::string storedLibraryName(long long libraryId, const std::string& given) {
    const std::optional<int> id = boundedNumber<int>(libraryId);
    if (!id || *id <= 0) return given;
    MMLibrary library(nullptr);
    library.setIsolationType(4);
    library.setWhere("LibraryId = %d", *id);
    return getOneRow(&library, false, -1, 0) == 0 ? std::string(library.getDataPtr()->AliasName) : given;
}

std::string storedClientGroupName(long long storagePoolId, long long clientGroupId, const std::string& given,
                                  DBtran* tran) {
    const std::optional<int> poolId = boundedNumber<int>(storagePoolId);
    // The client group id is only checked to be positive; it is not narrowed to int, because it is
    // compared with each fetched row rather than passed to the query.
    if (!poolId || *poolId <= 0 || clientGroupId <= 0) return given;
    ArchGetStoragePoolClientGroupAssociation groups(tran);
    groups.setIsolationType(4);
    groups.setValues(*poolId);
    int fetched = 0;
    // Rows are read until one matches or the fetch stops; a pool with no such group, or a failed
    // fetch, leaves `given`.
    while (getNextRow(&groups, &fetched, -1, 0) == 0)
        if (groups.getDataPtr()->o_AssociatedClientGroupId == clientGroupId)
            return groups.getDataPtr()->o_AssociatedClientGroupName;
    return given;
}

}  // namespace requestframe
