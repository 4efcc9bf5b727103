// Stand-ins of the procedures that answer questions about cloud libraries: whether a library has archive
// storage (a mount path of the archive storage class), and whether a copy writes to a library of the
// Lumora cloud storage service (a library whose vendor is Lumora).
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

// MMMountPath.Attribute bit of a mount path on archive-class cloud storage.
constexpr int kArchiveStorageClass = 0x800000;

// o_combinedTier: the library holds archive storage beside storage of other classes.
int archiveMountPath(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMS2GetCloudLibArchiveMountPath", 1)) return rc;
    return run(
        call,
        "SELECT EXISTS (SELECT 1 FROM MMMountPath WHERE LibraryId = ?1 AND (Attribute & ?2) <> 0), EXISTS "
        "(SELECT 1 FROM MMMountPath WHERE LibraryId = ?1 AND (Attribute & ?2) <> 0) AND EXISTS (SELECT 1 "
        "FROM MMMountPath WHERE LibraryId = ?1 AND (Attribute & ?2) = 0)",
        {call.inputs[0], DbValue::integer(kArchiveStorageClass)}, &call.rows);
}

// Copy id 0 asks about any copy of the policy.
int usesLumoraLibrary(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMIsCopyUsingLumoraLibrary", 2)) return rc;
    return run(call,
               "SELECT EXISTS (SELECT 1 FROM archGroupCopy C JOIN MMDataPath DP ON DP.CopyId = C.id JOIN "
               "MMDrivePool D ON D.DrivePoolId = DP.DrivePoolId JOIN MMMasterPool M ON M.MasterPoolId = "
               "D.MasterPoolId JOIN MMLibrary L ON L.LibraryId = M.LibraryId WHERE C.archGroupId = ?1 AND "
               "(?2 = 0 OR C.id = ?2) AND L.LibraryVendor = 'Lumora')",
               {call.inputs[0], call.inputs[1]}, &call.rows);
}

const BodyRegistrar archive("MMS2GetCloudLibArchiveMountPath", archiveMountPath);
const BodyRegistrar lumora("MMIsCopyUsingLumoraLibrary", usesLumoraLibrary);

}  // namespace
}  // namespace archdb
