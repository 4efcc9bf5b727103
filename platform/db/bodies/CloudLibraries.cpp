// Stand-ins of the procedures that answer questions about cloud libraries: whether a library has archive
// storage (a mount path of the archive storage class), and whether a copy writes to a library of the
// Lumora cloud storage service (a library whose vendor is Lumora).
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

// MMMountPath.Attribute bit of a mount path on archive-class cloud storage.
const std::string kArchiveClass = "(Attribute & " + std::to_string(0x800000) + ")";

// o_combinedTier: the library holds archive storage beside storage of other classes.
const SqlBody archiveMountPath(
    "MMS2GetCloudLibArchiveMountPath", 1,
    "SELECT EXISTS (SELECT 1 FROM MMMountPath WHERE LibraryId = ?1 AND " + kArchiveClass +
        " <> 0), EXISTS (SELECT 1 FROM MMMountPath WHERE LibraryId = ?1 AND " + kArchiveClass +
        " <> 0) AND EXISTS (SELECT 1 FROM MMMountPath WHERE LibraryId = ?1 AND " + kArchiveClass + " = 0)");

// Copy id 0 asks about any copy of the policy.
const SqlBody usesLumoraLibrary("MMIsCopyUsingLumoraLibrary", 2,
                                "SELECT EXISTS (SELECT 1 FROM archGroupCopy C JOIN MMDataPath DP ON "
                                "DP.CopyId = C.id JOIN MMDrivePool D ON "
                                "D.DrivePoolId = DP.DrivePoolId JOIN MMMasterPool M ON M.MasterPoolId = "
                                "D.MasterPoolId JOIN MMLibrary L ON "
                                "L.LibraryId = M.LibraryId WHERE C.archGroupId = ?1 AND (?2 = 0 OR C.id = "
                                "?2) AND L.LibraryVendor = 'Lumora')");

}  // namespace
}  // namespace archdb
