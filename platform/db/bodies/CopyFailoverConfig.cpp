// Stand-in of the procedure that lists the data paths of a copy, one row each: media agent, library, drive
// pool, spare group, transfer settings, the data-interface pair between a given client and the media
// agent, and the device type. A subclient's data paths (copy id 0) are those of the primary copy of its
// data storage policy. Asked for the single row, it answers the default data path (flag bit 0x1), else the
// first.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

constexpr int kDiskLibraryType = 3;

int copyFailoverConfig(BodyCall& call) {
    if (int rc = expectInputs(call, "MMS2getCopyFailOverConfig", 5)) return rc;
    const bool single = intInput(call, 3) == 1;
    // ?1 subclient, ?2 copy, ?3 client of the interface pair, ?4 disk library type
    const std::string sql =
        "SELECT DP.DataPathId, DP.HostClientId, COALESCE(MA.name, ''), COALESCE(MA.releaseId, 0), "
        "COALESCE(MA.net_hostname, ''), COALESCE(L.LibraryId, 0), COALESCE(NULLIF(L.AliasName, ''), "
        "L.LibraryName, ''), COALESCE(L.LibraryTypeId, 0), COALESCE(D.MasterPoolId, 0), '', DP.DrivePoolId, "
        "COALESCE(D.DrivePoolType, 0), CASE WHEN L.LibraryTypeId = ?4 THEN COALESCE((SELECT MountPathTypeId "
        "FROM MMMountPath WHERE LibraryId = L.LibraryId ORDER BY MountPathId LIMIT 1), 0) ELSE 0 END, "
        "COALESCE(D.DrivePoolName, ''), DP.Flag, DP.SpareGroupId, COALESCE(SG.SpareGroupName, ''), 0, '', "
        "DP.FlushBlockSizeKB, DP.ChunkSizeMB, DP.IsHardwareCompressed, COALESCE((SELECT srcInterface FROM "
        "APP_DataInterfacePair WHERE ?3 > 0 AND srcClientId = ?3 AND destClientId = DP.HostClientId ORDER BY "
        "id LIMIT 1), (SELECT destInterface FROM APP_DataInterfacePair WHERE ?3 > 0 AND destClientId = ?3 "
        "AND srcClientId = DP.HostClientId ORDER BY id LIMIT 1), ''), COALESCE((SELECT destInterface FROM "
        "APP_DataInterfacePair WHERE ?3 > 0 AND srcClientId = ?3 AND destClientId = DP.HostClientId ORDER BY "
        "id LIMIT 1), (SELECT srcInterface FROM APP_DataInterfacePair WHERE ?3 > 0 AND destClientId = ?3 AND "
        "srcClientId = DP.HostClientId ORDER BY id LIMIT 1), ''), DP.Priority, 0, DP.UseHardwareEncryption, "
        "NOT EXISTS (SELECT 1 FROM JMJobDatastats J WHERE J.archGrpCopyId = DP.CopyId), CASE WHEN "
        "L.LibraryTypeId = ?4 THEN 1 ELSE 0 END FROM MMDataPath DP LEFT JOIN APP_Client MA ON MA.id = "
        "DP.HostClientId LEFT JOIN MMDrivePool D ON D.DrivePoolId = DP.DrivePoolId LEFT JOIN MMMasterPool M "
        "ON M.MasterPoolId = D.MasterPoolId LEFT JOIN MMLibrary L ON L.LibraryId = M.LibraryId LEFT JOIN "
        "MMSpareGroup SG ON SG.SpareGroupId = DP.SpareGroupId WHERE DP.CopyId = CASE WHEN ?2 > 0 THEN ?2 "
        "ELSE (SELECT G.defaultCopy FROM archGroup G JOIN APP_Application A ON A.dataArchGrpID = G.id WHERE "
        "?1 > 0 AND A.id = ?1) END " +
        std::string(single ? "ORDER BY (DP.Flag & 1) DESC, DP.DataPathId LIMIT 1" : "ORDER BY DP.DataPathId");
    return run(call, sql,
               {call.inputs[0], call.inputs[1], call.inputs[2], DbValue::integer(kDiskLibraryType)},
               &call.rows);
}

const BodyRegistrar registrar("MMS2getCopyFailOverConfig", copyFailoverConfig);

}  // namespace
}  // namespace archdb
