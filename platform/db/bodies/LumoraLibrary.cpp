// Stand-in of the procedure that tells whether a copy writes to a library of the Lumora cloud storage
// service (a library whose vendor is Lumora).
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

// Copy id 0 asks about any copy of the policy.
const SqlBody usesLumoraLibrary("MMIsCopyUsingLumoraLibrary", 2,
                                "SELECT EXISTS (SELECT 1 FROM archGroupCopy C JOIN MMDataPath DP ON "
                                "DP.CopyId = C.id JOIN MMDrivePool D ON D.DrivePoolId = DP.DrivePoolId JOIN "
                                "MMMasterPool M ON M.MasterPoolId = D.MasterPoolId JOIN MMLibrary L ON "
                                "L.LibraryId = M.LibraryId WHERE C.archGroupId = ?1 AND (?2 = 0 OR C.id = "
                                "?2) AND L.LibraryVendor = 'Lumora')");

}  // namespace
}  // namespace archdb
