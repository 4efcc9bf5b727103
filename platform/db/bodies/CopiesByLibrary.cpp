// Stand-in of the procedure that lists the storage policies and copies writing to a library, as far as
// the user may see them (a right on the policy or the copy); a policy's copies come together.
#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"

namespace archdb {
namespace {

using namespace body;

const SqlBody copiesByLibrary(
    "MMS2getArchGrpNCopyListByLibIdAndUserPermissions", 2,
    "SELECT DISTINCT G.id, G.name, C.id, C.name FROM archGroupCopy C JOIN archGroup G ON G.id = "
    "C.archGroupId "
    "WHERE EXISTS (SELECT 1 FROM MMDataPath DP JOIN MMDrivePool D ON D.DrivePoolId = DP.DrivePoolId JOIN "
    "MMMasterPool M ON M.MasterPoolId = D.MasterPoolId WHERE DP.CopyId = C.id AND M.LibraryId = ?1) AND " +
        visibleToAny(2, {{secrights::kStoragePolicy, "G.id"}, {secrights::kStoragePolicyCopy, "C.id"}}) +
        " ORDER BY G.id, C.copy, C.id");

}  // namespace
}  // namespace archdb
