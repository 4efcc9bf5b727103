/*
 * Carries out one kind of XML request for the host, a library configuration request whose
 * operation removes a library. handleXMLReq checks, in this order, a forced test result, the tag,
 * the parse, the operation and the user's right on the library. It refuses with a text in the
 * reply at the first check that fails. Only then does removeLibrary confirm that the library
 * exists and no data path reaches it, and delete its rows in one transaction. Every refusal
 * returns kRefused; success returns 0 with the reply left empty.
 */
#include "host/services/XMLHandler.h"

#include "db/DBtable.h"
#include "host/security/SecurityRights.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"
#include "messages/VUZez/ConfigureStorageLibraryReq.h"

using archdb::DbValue;

namespace {

// The single failure code returned; callers tell one refusal from another only by the reply text.
constexpr int kRefused = 1;
// The operation value that asks for removal; a request with any other operation is refused.
constexpr long long kRemoveLibrary = 1;

// Moves the text into the reply and yields kRefused, so each failure path is a single return.
int refuse(std::string& reply, std::string text) {
    reply = std::move(text);
    return kRefused;
}

// The library with its pools, drive pools, mount paths, devices and spare groups, all or none.
int removeLibrary(long long libraryId, std::string& reply) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    // Both counts come back in one row: whether the library exists, and how many data paths reach
    // it through drive pools and master pools. ?1 binds the same id in both subqueries.
    if (hostdb::query(
            "SELECT (SELECT COUNT(*) FROM MMLibrary WHERE LibraryId = ?1), (SELECT COUNT(*) FROM "
            "MMDataPath DP JOIN MMDrivePool D ON D.DrivePoolId = DP.DrivePoolId JOIN MMMasterPool MP ON "
            "MP.MasterPoolId = D.MasterPoolId WHERE MP.LibraryId = ?1)",
            {DbValue::integer(libraryId)}, rows, error))
        return refuse(reply, error);
    // A count of 0 means there is no such library, and nothing is deleted.
    if (rows[0][0].asInt() == 0)
        return refuse(reply, "Library [" + std::to_string(libraryId) + "] does not exist.");
    // Removal stops here, before any transaction opens, while any data path still reaches the
    // library; for example, counts (1, 2) are refused.
    if (rows[0][1].asInt() != 0)
        return refuse(reply, "Library [" + std::to_string(libraryId) + "] is still used by data paths.");
    DBtran tran;
    if (int rc = tran.startTran()) return refuse(reply, tran.getErrorStr(rc));
    // The order matters. The first, second and fifth statements find their rows through MMDevice,
    // MMMountPath and MMMasterPool, so those tables must still hold the library's rows when they
    // run. The library row itself goes last.
    const char* const statements[] = {
        "DELETE FROM MMDeviceController WHERE DeviceId IN (SELECT DeviceId FROM MMDevice WHERE LibraryId = "
        "?1)",
        "DELETE FROM MMMountPathToStorageDevice WHERE MountPathId IN (SELECT MountPathId FROM MMMountPath "
        "WHERE "
        "LibraryId = ?1)",
        "DELETE FROM MMDevice WHERE LibraryId = ?1",
        "DELETE FROM MMMountPath WHERE LibraryId = ?1",
        "DELETE FROM MMDrivePool WHERE MasterPoolId IN (SELECT MasterPoolId FROM MMMasterPool WHERE "
        "LibraryId = ?1)",
        "DELETE FROM MMMasterPool WHERE LibraryId = ?1",
        "DELETE FROM MMSpareGroup WHERE LibraryId = ?1",
        "DELETE FROM MMLibrary WHERE LibraryId = ?1",
    };
    // Each statement binds the library id as ?1; the first failure returns before the commit.
    for (const char* sql : statements)
        if (hostdb::execute(sql, {DbValue::integer(libraryId)}, error)) return refuse(reply, error);
    if (int rc = tran.commitTran()) return refuse(reply, tran.getErrorStr(rc));
    return 0;
}

}  // namespace

int XMLHandler::handleXMLReq(unsigned long long userId, int tagId, std::string& request, std::string& reply,
                             std::string, int) {
    // The reply is emptied first, so success leaves it empty and every refusal overwrites it.
    reply.clear();
    // A forced non-zero result refuses without reading the request; a forced 0 lets the request
    // run as usual.
    if (int forced; managers::forcedResult("XMLHandler::handleXMLReq", forced) && forced != 0)
        return refuse(reply, "forced");
    // A blank request object supplies the accepted tag id before anything is parsed.
    VUZez::ConfigureStorageLibraryReq library;
    if (tagId != library.getTagID())
        return refuse(reply, "Requests of tag [" + std::to_string(tagId) + "] are not handled here.");
    std::string parseError;
    if (library.unserialize(request, &parseError) != 0) return refuse(reply, parseError);
    if (library.operation.get() != kRemoveLibrary)
        return refuse(reply, "Library operation [" + std::to_string(library.operation.get()) +
                                 "] is not handled here.");

    const long long libraryId = library.library.get().libraryId.get();
    bool allowed = false;
    std::string error;
    // A failed rights lookup refuses with its own error text; the removal goes on only when the
    // lookup succeeds and sets allowed.
    if (secrights::holdsRight(userId, secrights::kLibrary, libraryId, secrights::kManageAgentRight, allowed,
                              error))
        return refuse(reply, error);
    if (!allowed)
        return refuse(reply, "User [" + secrights::userLabel(userId) + "] may not configure library [" +
                                 std::to_string(libraryId) + "].");
    return removeLibrary(libraryId, reply);
}
