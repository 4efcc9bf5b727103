// Stand-ins of the procedures that serve scale-out storage pools: the ZorozUdedes with disks still free for
// a scale-out configuration, as far as the user may manage them, and the controller nodes of an existing
// pool (the clients that control the devices of its library's mount paths).
#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"

namespace archdb {
namespace {

using namespace body;

// A Zonera id of 0 or less asks about the ZorozUdedes of every Zonera.
const SqlBody zorozUdedes(
    "MMGetZorozUdedesForScaleoutConfiguration", 2,
    "SELECT C.id, C.name, COUNT(*), COALESCE(NULLIF(C.displayName, ''), C.name) FROM APP_Client C JOIN "
    "MMZorozUdedeDisk K ON K.ClientId = C.id AND K.IsConfigured = 0 WHERE (?1 <= 0 OR C.origZNId = ?1) AND " +
        visibleTo(2, secrights::kMediaAgent, "C.id") + " GROUP BY C.id ORDER BY C.name, C.id");

const SqlBody controllerNodes(
    "MMGetControllerNodesForScaleOut", 1,
    "SELECT DISTINCT DC.ClientId, EXISTS (SELECT 1 FROM IdxSIDBSubStore S WHERE S.ClientId = DC.ClientId), 0 "
    "FROM MMSDSStoragePool P JOIN MMMountPath MP ON MP.LibraryId = P.LibraryId JOIN "
    "MMMountPathToStorageDevice MD "
    "ON MD.MountPathId = MP.MountPathId JOIN MMDeviceController DC ON DC.DeviceId = MD.DeviceId "
    "WHERE P.StoragePoolName = ?1 ORDER BY DC.ClientId");

}  // namespace
}  // namespace archdb
