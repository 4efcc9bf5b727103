// Destination volumes of cluster snapshot copies on their vservers.
#include <string>
#include <vector>

#include "core/EvArchMgr.h"
#include "managers/NetAppRecords.h"

bool EvArchMgr::CreateDestinationVolumeNOSB(std::string&, const std::string&,
                                            const std::vector<ResourcePoolInfo>&, ManageONTAPDFMBase*,
                                            std::string& errorText, int&, int) {
    // No cluster can be reached from this server yet.
    errorText = "Volume Create Failed";
    return false;
}

bool EvArchMgr::deleteVolume(int, std::string, std::string& errorText, DBtran*) {
    errorText = "Take Volume Offline Failed";
    return false;
}
