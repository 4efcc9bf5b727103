// Destination volumes of cluster snapshot copies on their vservers: made through the DFM server, sized,
// mounted and exported over NFS to the copy's media agents only, and taken away again when a step fails.
// The array secret is wiped as soon as the connection has it and is never logged.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/MMDataPath.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "host/settings/TWPlatformInfo.h"
#include "managers/EvAppMgr.h"
#include "managers/NetAppRecords.h"
#include "managers/TWMMSnapAPI.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

const char* const kTag = "EvArchMgr::CreateDestinationVolumeNOSB";
constexpr int kDefaultSizeGB = 20;
// 20 << 30 is 21,474,836,480. A default-sized volume is extended to the aggregate's free space
// less this reserve. For example, 100 << 30 available gives 80 << 30. If 10 << 30 is available,
// that is not above the reserve, so the whole amount is passed.
constexpr unsigned long long kAggregateReserve = 20ULL << 30;
// An ONTAP last-error code that both offline steps accept as success, so that a volume already
// offline still goes on to DestroyFlexVol.
constexpr int kAlreadyOffline = 42;

// An ONTAP connection set up with an array host's credentials; the secret is wiped once handed over.
bool connectToArray(int hostId, ManageONTAP& ontap, std::string& fileServer, std::string& vserver) {
    std::string physicalFiler, login, secret;
    const bool found =
        EvAppMgr::GetArrayCredentialsByHostId(hostId, fileServer, physicalFiler, vserver, login, secret);
    if (found) {
        // The connection always uses HTTPS, whatever the stored credentials hold.
        ontap.SetConnectType(MONTAP_CONNECT_HTTPS);
        ontap.SetFileServerName(fileServer);
        ontap.SetPhysicalFiler(physicalFiler);
        ontap.SetVserver(vserver);
        ontap.SetLogin(login);
        ontap.SetPassword(secret, true);
    }
    // The secret is wiped whether or not the credentials were found. When they were found, this
    // happens after SetPassword has been given it.
    explicit_bzero(secret.data(), secret.size());
    return found;
}

// The host names of the media agents of the copy's data paths: the only hosts its volume is exported to.
// False on a read failure.
bool mediaAgentHosts(int copyId, std::set<std::string>& hosts) {
    MMDataPath paths(nullptr);
    paths.setIsolationType(4);
    paths.setWhere("CopyId = %d", copyId);
    // A set, so several data paths through one media agent lead to a single read of its client
    // row.
    std::set<int> clientIds;
    int rc;
    while ((rc = getNextRow(&paths, nullptr, -1, 0)) == 0) clientIds.insert(paths.getDataPtr()->HostClientId);
    // getNextRow stops at the first non-zero code; only 100, the end of the rows, counts as a
    // complete read.
    if (rc != 100) return false;
    for (int clientId : clientIds) {
        APP_Client client(nullptr);
        client.setIsolationType(4);
        client.setWhere("id = %d", clientId);
        // A client id with no row (100) is skipped rather than failing the lookup. Clients with an
        // empty host name are skipped below, so if every client lacks a name the set stays empty,
        // and the caller refuses that.
        if ((rc = getOneRow(&client, false, -1, 0)) == 100) continue;
        if (rc != 0) return false;
        if (client.getDataPtr()->net_hostname[0]) hosts.insert(client.getDataPtr()->net_hostname);
    }
    return true;
}

// Used only in log text, so an empty name shows as the word EMPTY instead of nothing.
const char* orEmpty(const std::string& text) { return text.empty() ? "EMPTY" : text.c_str(); }

}  // namespace

bool EvArchMgr::CreateDestinationVolumeNOSB(std::string& volumeName, const std::string& vserverName,
                                            const std::vector<ResourcePoolInfo>& resourcePools,
                                            ManageONTAPDFMBase* client, std::string& errorText,
                                            int& errorCode, int copyId) {
    EvEvent log;
    if (volumeName.empty() || vserverName.empty() || resourcePools.empty() || !client) {
        log.Error(kTag,
                  "Invalid input parameters. Volume Name[%s], Vserver Name[%s], Resource pool count[%zd]",
                  orEmpty(volumeName), orEmpty(vserverName), static_cast<ssize_t>(resourcePools.size()));
        return false;
    }
    // This may rewrite volumeName in place, so volumePath below and the caller both see the
    // normalized name.
    client->NormalizeVolumeName(volumeName, true);
    const std::string volumePath = "/" + vserverName + "/" + volumeName;
    log.Debug(kTag, "Creating volume[%s] on vserver[%s], Resource pool count[%zd]", volumeName.c_str(),
              vserverName.c_str(), static_cast<ssize_t>(resourcePools.size()));
    // Sets errorText, logs it and returns false. Inside the void lambda below, that result is
    // discarded with (void).
    auto failWith = [&](const std::string& text) {
        errorText = text;
        log.Error(kTag, "%s", text.c_str());
        return false;
    };

    TWMMSnapAPI arrays(1);
    SMControlHostInfo vserver;
    // A return of 1 means the vserver is configured. Its controlHostId picks the array credentials
    // for the ONTAP connection.
    if (arrays.getControlHostInfoByHostName(vserverName, vserver) != 1) {
        // errorCode is set only on this path; every other failure leaves it as the caller passed
        // it.
        errorCode = 20;
        return failWith("Vserver:[" + vserverName +
                        "] not configured in array management. Please add an entry");
    }
    ManageONTAP ontap;
    std::string fileServer, credentialVserver;
    if (!connectToArray(vserver.controlHostId, ontap, fileServer, credentialVserver))
        return failWith("Unable to get the array credentials of vserver [" + vserverName + "].");
    // The export admits the copy's media agents and nobody else; without one there is no one to export to.
    std::set<std::string> mediaAgents;
    if (!mediaAgentHosts(copyId, mediaAgents) || mediaAgents.empty())
        return failWith("No media agent of copy [" + std::to_string(copyId) + "] to export volume [" +
                        volumeName + "] to.");

    int sizeGB = 0;
    // A missing, zero or negative registry value counts as unset. For example, 0 falls back to 20
    // GB and also turns on the aggregate-sized growth below.
    const bool sized =
        TWPlatformInfo().getRegInt("~EventManager", "NOSBDestinationVolumeSizeInGB", sizeGB) && sizeGB > 0;
    if (sized)
        log.Debug(
            kTag,
            "Found reg key [NOSBDestinationVolumeSizeInGB] to set NOSB destination volume size to [%dGB]",
            sizeGB);
    else
        sizeGB = kDefaultSizeGB;

    // created turns true only as the lambda's last step, and junctionPath is set just before the
    // export is made. Together they tell the cleanup below how far creation got.
    bool created = false;
    std::string junctionPath;
    // Invoked once in place, so that any step can return early into the shared cleanup that
    // follows.
    [&] {
        if (!client->createVolume(volumeName, sizeGB, vserverName, resourcePools, true, true, false, false)) {
            std::string text;
            client->GetLastError(text);
            errorText = text;
            log.Error(kTag, "Failed to create volume.");
            return;
        }
        // Only a default-sized volume is grown. Its aggregate is found through the DFM resource
        // key of owningVserver:aggregate, and that aggregate's free space, less kAggregateReserve,
        // is passed to VolumeExtend.
        if (!sized) {
            std::vector<VolumeInfo_t> volumes;
            if (!ontap.GetVolumeList(volumes, volumePath, {}) || volumes.empty())
                return (void)failWith("Failed to get info for volume[" + volumePath + "].");
            const std::string object = volumes[0].owningVserver + ":" + volumes[0].aggregate;
            // Resource keys and aggregate lists are read only through the cluster-mode DFM client;
            // any other client type fails this step.
            auto* cluster = dynamic_cast<ManageONTAPDFMCMode*>(client);
            std::string key;
            if (!cluster || !cluster->DFMGetResourceKeyForObject(object, "aggregate", key))
                return (void)failWith("Failed to resource key for aggregate [" + volumeName + "].");
            std::vector<MOAggregateInfo> aggregates;
            if (!cluster->DFMAggregateList(aggregates, key) || aggregates.empty())
                return (void)failWith("Failed to aggregate list.");
            const auto available = static_cast<unsigned long long>(aggregates[0].sizeAvailable);
            const unsigned long long size =
                available > kAggregateReserve ? available - kAggregateReserve : available;
            if (!ontap.VolumeExtend(aggregates[0].name, volumeName, size))
                return (void)failWith("Failed to extend size for volume[" + volumeName + "].");
        }
        std::string ontapError;
        // Sets Unix security style and mode 0755 before the volume is mounted and exported.
        if (!ontap.ModifyVolumeCMODE(volumeName, "unix", "0755")) {
            ontap.GetLastError(ontapError);
            return (void)failWith("Failed to modify volume :[" + volumeName + "] on file server:[" +
                                  fileServer + "].Error:[" + ontapError + "]");
        }
        if (!ontap.VolumeMountUnmountOp(volumeName, true))
            return (void)failWith("Failed to mount volume[" + volumeName + "].");
        std::string root;
        std::vector<SVSMRelationshipInfo> mirrors;
        // Updates the first load-sharing mirror whose source is the vserver root volume, after the
        // mount. A failure to read the root name or the mirrors, or to update any of them, does
        // not stop creation.
        if (ontap.GetRootVolName(root) && ontap.GetLSSnapMirrorList(mirrors, "")) {
            for (const SVSMRelationshipInfo& mirror : mirrors)
                if (mirror.sourceVolume == root && ontap.LSSnapMirrorUpdate(mirror)) {
                    log.Debug(
                        kTag,
                        "Successfully updated load sharing snapmirror for root volume [%s] from vserver "
                        "context.",
                        root.c_str());
                    break;
                }
        }
        // Set before the export attempt, so that the cleanup also tries to delete a failed or
        // partial export.
        junctionPath = "/" + volumeName;
        NFSSecurityRuleInfo_t rule;
        // The media agents get both read-write and root access; the rule names no other host.
        rule.readWriteHosts = mediaAgents;
        rule.rootHosts = mediaAgents;
        if (!ontap.CreateNfsExport(junctionPath, {rule})) {
            ontap.GetLastError(ontapError);
            return (void)failWith("Failed to create nfs export on path [" + junctionPath + "]. Error:[" +
                                  ontapError + "]");
        }
        created = true;
    }();

    if (!created) {
        if (!junctionPath.empty() && !ontap.DeleteNfsExport(junctionPath))
            log.Error(
                kTag,
                "Failed to delete export policy associated with junction path[%s]. Please delete the export "
                "policy manually.",
                junctionPath.c_str());
        // Only a volume that is there is taken away; what cannot be is named to the caller too.
        std::vector<VolumeInfo_t> left;
        // A failed listing is treated as if the volume may exist, so it is still taken offline and
        // destroyed. Only a listing that succeeds and comes back empty skips this.
        if (!ontap.GetVolumeList(left, volumePath, {}) || !left.empty()) {
            // A volume has to be offline before DestroyFlexVol. Error 42 counts as already
            // offline.
            const bool offline = ontap.TakeVolOffline(volumePath) || ontap.GetLastError() == kAlreadyOffline;
            if (!offline) {
                log.Error(kTag, "Failed to make volume[%s] offline. Please delete the volume manually.",
                          volumePath.c_str());
                // Appended to the failure text already set, so the caller gets both the cause and
                // the name of the volume left behind.
                errorText += " Please delete the volume [" + volumePath + "] manually.";
            } else if (!ontap.DestroyFlexVol(volumePath)) {
                log.Error(kTag, "Failed to delete volume[%s]. Please delete the volume manually.",
                          volumePath.c_str());
                errorText += " Please delete the volume [" + volumePath + "] manually.";
            }
        }
    }
    // Closed on success and failure alike. The result is true only when every step through the NFS
    // export succeeded.
    ontap.CloseConnection();
    return created;
}

bool EvArchMgr::CreateVolume(std::string& volumeName, std::string&) {
    volumeName = "test";
    // volumeName starts as "test" before the Debug volumeNameCMODE setting is read. The result
    // tells only whether getString returned non-zero.
    return TWPlatformInfo().getString("Debug", "volumeNameCMODE", volumeName) != 0;
}

// Removes a volume in the order export, offline, destroy. A failed export deletion is only logged.
// A failed offline (other than error 42) or a failed destroy returns false with errorText set.
bool EvArchMgr::deleteVolume(int hostId, std::string volumeName, std::string& errorText, DBtran*) {
    EvEvent log;
    const std::string junctionPath = "/" + volumeName;
    log.Debug("Testingy", "Vserver HostId %d Volume Name:%s Deleted.", hostId, volumeName.c_str());
    ManageONTAP ontap;
    std::string fileServer, vserver;
    if (!connectToArray(hostId, ontap, fileServer, vserver)) {
        errorText = "Unable to get the array credentials of host [" + std::to_string(hostId) + "].";
        return false;
    }
    // Uses the vserver the credentials name, or the file server when that is empty. For example,
    // an empty vserver and file server fs1 give /fs1/<volumeName>.
    const std::string volumePath = "/" + (vserver.empty() ? fileServer : vserver) + "/" + volumeName;
    if (!ontap.DeleteNfsExport(junctionPath))
        log.Debug("", "Failed to delete nfs export[%s]", junctionPath.c_str());
    if (!ontap.TakeVolOffline(volumePath) && ontap.GetLastError() != kAlreadyOffline) {
        log.Debug("", "Evarchmgr::deleteVolume Take Volume Offline Failed [%s]", volumePath.c_str());
        errorText = "Take Volume Offline Failed";
        return false;
    }
    if (!ontap.DestroyFlexVol(volumePath)) {
        log.Debug("", "Evarchmgr::deleteVolume Destroy Volume Failed [%s]", volumePath.c_str());
        errorText = "Destroy Volume Failed";
        return false;
    }
    ontap.CloseConnection();
    return true;
}
