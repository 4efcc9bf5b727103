// Stand-in of the procedure that lists the storage policies and copies writing to a library, as far as
// the user may see them (a right on the policy or the copy); a policy's copies come together.
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

int copiesByLibrary(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMS2getArchGrpNCopyListByLibIdAndUserPermissions", 2)) return rc;
    return run(
        call,
        "SELECT DISTINCT G.id, G.name, C.id, C.name FROM archGroupCopy C JOIN archGroup G ON G.id = "
        "C.archGroupId WHERE EXISTS (SELECT 1 FROM MMDataPath DP JOIN MMDrivePool D ON D.DrivePoolId = "
        "DP.DrivePoolId JOIN MMMasterPool M ON M.MasterPoolId = D.MasterPoolId WHERE DP.CopyId = C.id AND "
        "M.LibraryId = ?1) AND " +
            userMaySee(2, {{kStoragePolicyEntity, "G.id"}, {kCopyEntity, "C.id"}}) +
            " ORDER BY G.id, C.copy, C.id",
        {call.inputs[0], call.inputs[1]}, &call.rows);
}

const BodyRegistrar registrar("MMS2getArchGrpNCopyListByLibIdAndUserPermissions", copiesByLibrary);

}  // namespace
}  // namespace archdb
