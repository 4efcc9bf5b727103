// Stand-in of the procedure that describes a drive pool: its library, the media agent that drives it, the
// NDMP host of a NAS drive pool, and its cost attributes. No row for an unknown drive pool.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

const SqlBody drivePoolInfo(
    "MMS2GetDrivePoolInfo", 1,
    "SELECT COALESCE(L.LibraryId, 0), COALESCE(L.LibraryName, ''), COALESCE(L.AliasName, ''), "
    "D.DrivePoolName, "
    "D.DrivePoolSoftState, D.DrivePoolEnabled, D.DrivePoolType, D.MaxDrivesToSwitch, 0, D.ClientId, "
    "COALESCE(H.name, ''), COALESCE(H.net_hostname, ''), COALESCE(H.releaseId, 0), COALESCE(L.LibraryTypeId, "
    "0), "
    "COALESCE(L.BarCodeReaderPresent, 0), D.CostCategoryId, D.DrivePoolName, COALESCE(D.Descript, ''), 0, 0, "
    "D.NDMPHostId, COALESCE(N.name, ''), COALESCE(D.Descript, '') FROM MMDrivePool D "
    "LEFT JOIN MMMasterPool M ON M.MasterPoolId = D.MasterPoolId LEFT JOIN MMLibrary L ON L.LibraryId = "
    "M.LibraryId "
    "LEFT JOIN APP_Client H ON H.id = D.ClientId LEFT JOIN APP_Client N ON N.id = D.NDMPHostId "
    "WHERE D.DrivePoolId = ?1");

}  // namespace
}  // namespace archdb
