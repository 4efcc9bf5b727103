// Stand-ins of the procedures that serve scale-out storage pools: the ZorozUdedes with disks still free for
// a scale-out configuration, as far as the user may manage them, and the controller nodes of an existing
// pool (the clients that control the devices of its library's mount paths).
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

// A Zonera id of 0 or less asks about the ZorozUdedes of every Zonera.
int scaleOutZorozUdedes(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMGetZorozUdedesForScaleoutConfiguration", 2)) return rc;
    return run(
        call,
        "SELECT C.id, C.name, COUNT(*), COALESCE(NULLIF(C.displayName, ''), C.name) FROM APP_Client C JOIN "
        "MMZorozUdedeDisk K ON K.ClientId = C.id AND K.IsConfigured = 0 WHERE (?1 <= 0 OR C.origZNId = ?1) "
        "AND " +
            userMaySee(2, {{kMediaAgentEntity, "C.id"}}) + " GROUP BY C.id ORDER BY C.name, C.id",
        {call.inputs[0], call.inputs[1]}, &call.rows);
}

int controllerNodes(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMGetControllerNodesForScaleOut", 1)) return rc;
    return run(call,
               "SELECT DISTINCT DC.ClientId, EXISTS (SELECT 1 FROM IdxSIDBSubStore S WHERE S.ClientId = "
               "DC.ClientId), 0 FROM MMSDSStoragePool P JOIN MMMountPath MP ON MP.LibraryId = P.LibraryId "
               "JOIN MMMountPathToStorageDevice MD ON MD.MountPathId = MP.MountPathId JOIN "
               "MMDeviceController DC ON DC.DeviceId = MD.DeviceId WHERE P.StoragePoolName = ? ORDER BY "
               "DC.ClientId",
               {call.inputs[0]}, &call.rows);
}

const BodyRegistrar zorozUdedes("MMGetZorozUdedesForScaleoutConfiguration", scaleOutZorozUdedes);
const BodyRegistrar nodes("MMGetControllerNodesForScaleOut", controllerNodes);

}  // namespace
}  // namespace archdb
