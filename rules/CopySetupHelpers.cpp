// Small steps of setting up a copy: the disk data path of a copy of an IBM i VTL policy, the on-demand
// backup set of a SILO copy, the region map of a copy, and whether a library already has a device in a
// folder.
#include <string>
#include <vector>

#include "Db/Proc/AppCreateOnDemandBackupSet.h"
#include "Db/Proc/archSetCopyAppRegionMap.h"
#include "Db/Tbl/MMDeviceController.h"
#include "core/EvArchMgrXML.h"
#include "core/util/SecretMask.h"
#include "managers/MMDrivePoolDB.h"
#include "managers/MMLibraryDB.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/HandlerError.h"

namespace {
// The o_errorCode of the region-map procedure that marks rejected regions; its o_errorMessage then
// names them.
constexpr int kInvalidRegions = 150;
// The o_backupSetId that gets its own message, 0x2300051D; any other id that is not positive gets
// 0x2300051E.
constexpr int kBackupSetRefusedForCopy = -100;
}  // namespace

bool EvArchMgrXML::addMagDataPathForIBM(int copyId, int zorozUdedeId,
                                        xj::List<App::DataPathProperties>& dataPaths) {
    const char* const tag = "EvArchMgrXML::addMagDataPathForIBM";
    MMDebug debug;
    MMDrivePoolDB drivePools(debug);
    std::vector<MMDrivePool_t> pools;
    int rc = drivePools.getMagDrivePoolListByHostId(zorozUdedeId, pools, nullptr);
    // 100 is the one nonzero code that does not fail here: it falls through to the list of all
    // disk drive pools.
    if (rc != 0 && rc != 100) {
        m_event.Error(tag, "Could not find a suitable Data path.");
        m_errorCode = 0x230006EC;
        return false;
    }
    // A ZorozUdede without disk drive pools writes through the first disk drive pool of any.
    if (rc == 100) rc = drivePools.getAllMagDrivePoolList(pools, nullptr);
    if (rc != 0 || pools.empty()) {
        // Without any disk drive pool there is no data path to give: never one of drive pool 0.
        m_event.Error(tag, "Could not find any magnetic data path.");
        m_errorCode = 0x23000F61;
        return false;
    }
    // The data path added for the copy uses the first pool's drive pool id and client id, and is
    // marked both to enable and to add.
    App::DataPathProperties& path = dataPaths.add();
    path.drivePool.edit().drivePoolId.set(pools.front().DrivePoolId);
    path.zorozUdede.edit().clientId.set(pools.front().ClientId);
    path.copy.edit().copyId.set(copyId);
    path.operation.edit().enable.set(1);
    path.operation.edit().add.set(1);
    // The pools are released only after their values have been copied into the new path.
    MMDrivePoolDB::DeleteList(pools);
    return true;
}

bool EvArchMgrXML::createSiloBackupSet(int policyId, int siloCopyId, int& appId) {
    const char* const tag = "EvArchMgrXML::createSiloBackupSet";
    const std::string request = onDemandBackupSetRequest(policyId, siloCopyId);
    AppCreateOnDemandBackupSet backupSet(m_tran);
    backupSet.setValues(request.c_str());
    // A failed call is refused with 0x2300051C before the row is read.
    if (int rc = getOneRow(&backupSet, false, -1, 0)) {
        m_event.Debug(tag, "Failed to create on demand backupset for copy [%d] with error [%d]: %s",
                      siloCopyId, rc, backupSet.getErrorStr(rc));
        rules::setCatalogueError(*this, 0x2300051C);
        return false;
    }
    const AppCreateOnDemandBackupSet_t& row = *backupSet.getDataPtr();
    // Success needs a positive backup set id; appId then receives the subclient id, not the backup
    // set id.
    if (row.o_backupSetId > 0) {
        appId = row.o_subclientId;
        m_event.Debug(tag, "Created on demand BackupSet for copy [%d] with appId [%d].", siloCopyId, appId);
        return true;
    }
    m_event.Debug(tag, "Failed to create on demand backupset for copy [%d] with error: %s", siloCopyId,
                  row.o_errorString);
    rules::setCatalogueError(*this, row.o_backupSetId == kBackupSetRefusedForCopy ? 0x2300051D : 0x2300051E);
    return false;
}

bool EvArchMgrXML::setCopyAppRegionMap(int copyId, App::StoragePolicyCopyInfo*& copy) {
    const char* const tag = "setCopyAppRegionMap";
    std::string xml;
    // A null copy, a failed serialisation and an empty XML all end in the same refusal,
    // 0x230005B4.
    if (!copy || copy->serialize(xml) != 0 || xml.empty()) {
        m_event.Error(tag, "Error: Serialize Failed.Input XML[App_CopyAppRegionMap]");
        rules::setCatalogueError(*this, 0x230005B4);
        return false;
    }
    // The log shows a masked rendering of the copy, not the XML that is sent.
    m_event.DebugLvl(6, tag, "Copy App RegionMap XML [%s]", maskedText(*copy).c_str());
    ArchSetCopyAppRegionMap regionMap(m_tran);
    regionMap.setValues(copyId, xml.c_str());
    const int rc = getOneRow(&regionMap, false, -1, 0);
    // An error code of 0 or below counts as success.
    if (rc == 0 && regionMap.getDataPtr()->o_errorCode <= 0) return true;
    if (rc == 0 && regionMap.getDataPtr()->o_errorCode == kInvalidRegions) {
        const std::string regions = regionMap.getDataPtr()->o_errorMessage;
        m_event.Error(tag, "Error: Invalid Region(s) [%s]. ", regions.c_str());
        rules::setCatalogueError(*this, 0x23000AF9, regions);
        return false;
    }
    m_event.Error(tag, "Error: Failed to set copy app region map. ");
    rules::setCatalogueError(*this, 0x23000AFA);
    return false;
}

bool EvArchMgrXML::isLibraryAlreadyCreated(std::string aliasName, std::string folder, int& libraryId) {
    MMDebug debug;
    MMLibrary_t library;
    // If the lookup fails, libraryId is left unchanged; once it succeeds, libraryId is set even
    // when no folder matches and false is returned.
    if (MMLibraryDB(debug).getInfoByAliasName(aliasName, library, nullptr) != 0) return false;
    libraryId = library.LibraryId;
    MMDeviceController controllers(nullptr);
    // This selects the controllers of every device reached through a mount path of the library.
    controllers.setWhere(
        "DeviceId IN  (SELECT DEVC.DeviceId  FROM MMDevice DEVC WITH (READUNCOMMITTED) INNER JOIN "
        "MMMountPathToStorageDevice MSD WITH (READUNCOMMITTED) ON MSD.DeviceId = DEVC.DeviceId  "
        "INNER JOIN MMMountPath MP WITH (READUNCOMMITTED) ON MP.MountPathId = MSD.MountPathId  WHERE "
        "MP.LibraryId = %d)",
        libraryId);
    int fetched = 0;
    // Rows are read until a folder matches or getNextRow returns nonzero.
    while (getNextRow(&controllers, &fetched, -1, 0) == 0)
        if (folder == controllers.getDataPtr()->Folder) return true;  // case matters here
    return false;
}
