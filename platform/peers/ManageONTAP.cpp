/*
 * Holds named ONTAP cluster states in one process-wide, mutex-guarded map that tests fill and
 * inspect through setCluster, clearClusters and clusterState, and runs ManageONTAP's operations
 * against those states. Each operation takes the lock and reaches the cluster named by the
 * connection's file server. It then checks the login and password and any failure a test injected
 * under that operation's name before it reads or changes volumes, aggregates, load-sharing mirrors
 * or NFS exports, and it reports problems through setLastError and a false return. The free
 * functions createVolume, aggregateKey and aggregateByKey search every cluster instead. Volume
 * paths take the form "/vserver/volume".
 */
#include "managers/ManageONTAP.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "peers/OntapClusters.h"

namespace ontapsim {
namespace {

// The mutex guards byName; every function here, and every operation through ONTAP_OPERATION, holds
// it for as long as it touches the map or a Cluster inside it.
struct Clusters {
    std::mutex mutex;
    std::map<std::string, Cluster> byName;
};
// A function-local static, so it is built on first use and shared by all connections and threads.
Clusters& clusters() {
    static Clusters c;
    return c;
}

// An explicit key wins; otherwise the key is "owner:name", e.g. owner "node1" and name "aggr0"
// give "node1:aggr0". aggregateKey and aggregateByKey both go through this function, so their keys
// agree.
std::string keyOf(const Aggregate& aggregate) {
    return aggregate.key.empty() ? aggregate.owner + ":" + aggregate.name : aggregate.key;
}

}  // namespace

// Replaces any state already stored under that name.
void setCluster(const std::string& name, Cluster cluster) {
    std::lock_guard<std::mutex> lock(clusters().mutex);
    clusters().byName[name] = std::move(cluster);
}

void clearClusters() {
    std::lock_guard<std::mutex> lock(clusters().mutex);
    clusters().byName.clear();
}

// Returns a copy, or a default Cluster for an unknown name, so changing the result never affects
// the stored state.
Cluster clusterState(const std::string& name) {
    std::lock_guard<std::mutex> lock(clusters().mutex);
    auto it = clusters().byName.find(name);
    return it == clusters().byName.end() ? Cluster{} : it->second;
}

// Only the first cluster, in name order, whose vserverRootVolumes lists the vserver is considered,
// because every path after that check returns. A name already used on that vserver fails, and
// sizeBytes is not compared with any aggregate's free space.
bool createVolume(const std::string& vserver, const std::string& name, long long sizeBytes,
                  std::string& error) {
    std::lock_guard<std::mutex> lock(clusters().mutex);
    for (auto& [clusterName, cluster] : clusters().byName) {
        if (!cluster.vserverRootVolumes.count(vserver)) continue;
        for (const Volume& volume : cluster.volumes)
            if (volume.vserver == vserver && volume.name == name) {
                error = "Volume [" + name + "] already exists on vserver [" + vserver + "]";
                return false;
            }
        // Volumes are thin: the first aggregate takes the volume whatever its free space.
        if (!cluster.aggregates.empty()) {
            Volume volume;
            volume.vserver = vserver;
            volume.name = name;
            volume.aggregate = cluster.aggregates.front().name;
            volume.sizeBytes = sizeBytes;
            cluster.volumes.push_back(volume);
            return true;
        }
        // The vserver is known, but its cluster has no aggregate to place the volume on.
        error = "Cluster [" + clusterName + "] has no aggregate for volume [" + name + "]";
        return false;
    }
    error = "Vserver [" + vserver + "] is not managed by this server";
    return false;
}

// objectName is "owner:aggregate", where owner may be the aggregate's owning node or any vserver
// of the same cluster; the first match in cluster order, then aggregate order, wins. A name
// without a colon gives false and leaves key untouched.
bool aggregateKey(const std::string& objectName, std::string& key) {
    std::lock_guard<std::mutex> lock(clusters().mutex);
    // Splits at the first colon, so the aggregate part after it may itself contain colons.
    const std::size_t colon = objectName.find(':');
    if (colon == std::string::npos) return false;
    const std::string owner = objectName.substr(0, colon);
    for (const auto& [clusterName, cluster] : clusters().byName)
        for (const Aggregate& aggregate : cluster.aggregates)
            if (aggregate.name == objectName.substr(colon + 1) &&
                (aggregate.owner == owner || cluster.vserverRootVolumes.count(owner))) {
                key = keyOf(aggregate);
                return true;
            }
    return false;
}

// A linear search over every aggregate of every cluster, comparing keyOf; only name, owner and
// free space are filled in.
bool aggregateByKey(const std::string& key, MOAggregateInfo& info) {
    std::lock_guard<std::mutex> lock(clusters().mutex);
    for (const auto& [clusterName, cluster] : clusters().byName)
        for (const Aggregate& aggregate : cluster.aggregates)
            if (keyOf(aggregate) == key) {
                info.name = aggregate.name;
                info.ownerName = aggregate.owner;
                info.sizeAvailable = static_cast<long long>(aggregate.availableBytes);
                return true;
            }
    return false;
}

}  // namespace ontapsim

using ontapsim::Cluster;
using ontapsim::clusters;

namespace {

// The cluster a connection reaches, or null with the reason: an unknown file server, a refused login or an
// operation a test made fail. The clusters' lock must be held.
Cluster* reach(const std::string& fileServer, const std::string& login, const std::string& password,
               const char* operation, int& code, std::string& error) {
    // Checks run in a fixed order: the cluster exists, then the login and password match, then any
    // injected failure. A test's failure therefore appears only on a connection that would
    // otherwise succeed, and it carries the test's own code and text instead of -1.
    auto it = clusters().byName.find(fileServer);
    code = -1;
    if (it == clusters().byName.end()) {
        error = "File server [" + fileServer + "] does not answer";
        return nullptr;
    }
    if (it->second.user != login || it->second.password != password) {
        error = "Login to file server [" + fileServer + "] refused";
        return nullptr;
    }
    auto failure = it->second.failures.find(operation);
    if (failure != it->second.failures.end()) {
        code = failure->second.code;
        error = failure->second.text;
        return nullptr;
    }
    return &it->second;
}

// "/<vserver>/<volume>" split; false for any other form.
bool splitPath(const std::string& path, std::string& vserver, std::string& volume) {
    // "/vs/vol" gives vserver "vs" and volume "vol"; "/vs/" fails because nothing follows the
    // second slash, and "/vs/a/b" fails because the volume part holds a slash.
    if (path.size() < 4 || path[0] != '/') return false;
    const std::size_t slash = path.find('/', 1);
    if (slash == std::string::npos || slash + 1 >= path.size()) return false;
    vserver = path.substr(1, slash - 1);
    volume = path.substr(slash + 1);
    return volume.find('/') == std::string::npos;
}

}  // namespace

// Each operation runs `body` on the reached cluster under the lock; a failure to reach sets the last error.
#define ONTAP_OPERATION(name)                                                       \
    std::lock_guard<std::mutex> lock(clusters().mutex);                             \
    int code = 0;                                                                   \
    std::string error;                                                              \
    Cluster* cluster = reach(m_fileServer, m_login, m_password, name, code, error); \
    if (!cluster) {                                                                 \
        setLastError(code, error);                                                  \
        return false;                                                               \
    }

namespace {

// The volume of a vserver (any vserver of the cluster when the connection names none).
ontapsim::Volume* findVolume(Cluster& cluster, const std::string& vserver, const std::string& name) {
    // Returns the first match as a pointer into cluster.volumes, valid only while the lock is held
    // and the vector is unchanged.
    for (ontapsim::Volume& volume : cluster.volumes)
        if (volume.name == name && (vserver.empty() || volume.vserver == vserver)) return &volume;
    return nullptr;
}

}  // namespace

// Zeroes the old password's bytes before assigning the new one; explicit_bzero is used because a
// plain write to memory that is about to be overwritten may be dropped by the compiler. The second
// argument is ignored.
void ManageONTAP::SetPassword(const std::string& secret, bool) {
    explicit_bzero(m_password.data(), m_password.size());
    m_password = secret;
}

// Keeps m_fileServer; only the credentials are cleared, and the password bytes are zeroed first.
void ManageONTAP::CloseConnection() {
    explicit_bzero(m_password.data(), m_password.size());
    m_password.clear();
    m_login.clear();
}

// Any character other than a letter, digit or underscore becomes an underscore, and a leading
// digit gets an underscore in front, e.g. "9my-vol" becomes "9my_vol" and then "_9my_vol".
void ManageONTAP::NormalizeVolumeName(std::string& name, bool) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name.insert(0, "_");
}

// The list is cleared before the lock is taken, so the caller sees it empty after any failure. A
// path whose vserver part equals the file server name matches that volume on every vserver, so
// several entries may come back. No match still returns true. The third parameter is ignored.
bool ManageONTAP::GetVolumeList(std::vector<VolumeInfo_t>& volumes, const std::string& volumePath,
                                const std::vector<std::string>&) {
    volumes.clear();
    ONTAP_OPERATION("GetVolumeList")
    std::string vserver, name;
    if (!splitPath(volumePath, vserver, name)) {
        setLastError(-1, "Invalid volume path [" + volumePath + "]");
        return false;
    }
    for (const ontapsim::Volume& volume : cluster->volumes)
        if (volume.name == name && (volume.vserver == vserver || vserver == m_fileServer)) {
            VolumeInfo_t info;
            info.name = volume.name;
            info.owningVserver = volume.vserver;
            info.aggregate = volume.aggregate;
            info.sizeTotal = volume.sizeBytes;
            info.state = volume.online ? "online" : "offline";
            info.junctionPath = volume.junctionPath;
            info.securityStyle = volume.securityStyle;
            volumes.push_back(info);
        }
    return true;
}

// The volume must already sit on the named aggregate. The new absolute size, not the growth, is
// compared with the aggregate's available bytes, and those bytes are left unchanged. Every
// mismatch gives the same error.
bool ManageONTAP::VolumeExtend(const std::string& aggregate, const std::string& volumeName,
                               unsigned long long sizeBytes) {
    ONTAP_OPERATION("VolumeExtend")
    ontapsim::Volume* volume = findVolume(*cluster, m_vserver, volumeName);
    auto room = std::find_if(cluster->aggregates.begin(), cluster->aggregates.end(),
                             [&](const ontapsim::Aggregate& a) { return a.name == aggregate; });
    if (!volume || room == cluster->aggregates.end() || volume->aggregate != aggregate ||
        sizeBytes > room->availableBytes) {
        setLastError(-1,
                     "Volume [" + volumeName + "] cannot grow to [" + std::to_string(sizeBytes) + "] bytes");
        return false;
    }
    volume->sizeBytes = static_cast<long long>(sizeBytes);
    return true;
}

// With no vserver on the connection, the first volume of that name on any vserver is changed.
bool ManageONTAP::ModifyVolumeCMODE(const std::string& volumeName, const std::string& securityStyle,
                                    const std::string& permissions) {
    ONTAP_OPERATION("ModifyVolumeCMODE")
    ontapsim::Volume* volume = findVolume(*cluster, m_vserver, volumeName);
    if (!volume) {
        setLastError(-1, "Volume [" + volumeName + "] does not exist");
        return false;
    }
    volume->securityStyle = securityStyle;
    volume->permissions = permissions;
    return true;
}

// Mounting sets the junction to "/" plus the name, e.g. "vol1" to "/vol1"; unmounting clears it. A
// missing volume and an offline volume fail with the same message.
bool ManageONTAP::VolumeMountUnmountOp(const std::string& volumeName, bool mount) {
    ONTAP_OPERATION("VolumeMountUnmountOp")
    ontapsim::Volume* volume = findVolume(*cluster, m_vserver, volumeName);
    if (!volume || !volume->online) {
        setLastError(-1, "Volume [" + volumeName + "] is not online");
        return false;
    }
    volume->junctionPath = mount ? "/" + volumeName : "";
    return true;
}

// Looks up the connection's own vserver, not one named in a path.
bool ManageONTAP::GetRootVolName(std::string& rootVolume) {
    ONTAP_OPERATION("GetRootVolName")
    auto it = cluster->vserverRootVolumes.find(m_vserver);
    if (it == cluster->vserverRootVolumes.end()) {
        setLastError(-1, "Vserver [" + m_vserver + "] does not exist");
        return false;
    }
    rootVolume = it->second;
    return true;
}

// An empty connection vserver lists every mirror of the cluster. Source and destination vserver
// are both set to the mirror's single vserver, and the second parameter is ignored.
bool ManageONTAP::GetLSSnapMirrorList(std::vector<SVSMRelationshipInfo>& mirrors, const std::string&) {
    mirrors.clear();
    ONTAP_OPERATION("GetLSSnapMirrorList")
    for (const ontapsim::LoadSharingMirror& mirror : cluster->mirrors) {
        if (!m_vserver.empty() && mirror.vserver != m_vserver) continue;
        SVSMRelationshipInfo info;
        info.sourceVserver = info.destinationVserver = mirror.vserver;
        info.sourceVolume = mirror.sourceVolume;
        info.destinationVolume = mirror.destinationVolume;
        info.relationshipType = "load_sharing";
        mirrors.push_back(info);
    }
    return true;
}

// Matches on the source vserver and both volume names; destinationVserver is not compared. The
// update counter lets a test see how many updates were requested.
bool ManageONTAP::LSSnapMirrorUpdate(const SVSMRelationshipInfo& info) {
    ONTAP_OPERATION("LSSnapMirrorUpdate")
    for (ontapsim::LoadSharingMirror& mirror : cluster->mirrors)
        if (mirror.vserver == info.sourceVserver && mirror.sourceVolume == info.sourceVolume &&
            mirror.destinationVolume == info.destinationVolume) {
            ++mirror.updates;
            return true;
        }
    setLastError(-1, "No load-sharing mirror of [" + info.sourceVolume + "]");
    return false;
}

// Duplicates are checked per connection vserver and path, and the rules are stored as given.
bool ManageONTAP::CreateNfsExport(const std::string& path, const std::vector<NFSSecurityRuleInfo_t>& rules) {
    ONTAP_OPERATION("CreateNfsExport")
    for (const ontapsim::NfsExport& existing : cluster->exports)
        if (existing.vserver == m_vserver && existing.path == path) {
            setLastError(-1, "Export [" + path + "] already exists");
            return false;
        }
    cluster->exports.push_back({m_vserver, path, rules});
    return true;
}

// Unlike create, an empty connection vserver here matches the first export with that path on any
// vserver.
bool ManageONTAP::DeleteNfsExport(const std::string& path) {
    ONTAP_OPERATION("DeleteNfsExport")
    auto it =
        std::find_if(cluster->exports.begin(), cluster->exports.end(), [&](const ontapsim::NfsExport& e) {
            return e.path == path && (m_vserver.empty() || e.vserver == m_vserver);
        });
    if (it == cluster->exports.end()) {
        setLastError(-1, "Export [" + path + "] does not exist");
        return false;
    }
    cluster->exports.erase(it);
    return true;
}

bool ManageONTAP::TakeVolOffline(const std::string& volumePath) {
    ONTAP_OPERATION("TakeVolOffline")
    std::string vserver, name;
    // When the path's vserver part equals the file server name, the empty string passed to
    // findVolume lets any vserver match.
    ontapsim::Volume* volume = splitPath(volumePath, vserver, name)
                                   ? findVolume(*cluster, vserver == m_fileServer ? "" : vserver, name)
                                   : nullptr;
    if (!volume) {
        setLastError(-1, "Volume [" + volumePath + "] does not exist");
        return false;
    }
    // kAlreadyOffline lets callers tell an already offline volume apart from a missing one, which
    // gets -1.
    if (!volume->online) {
        setLastError(ontapsim::kAlreadyOffline, "Volume [" + volumePath + "] is already offline");
        return false;
    }
    volume->online = false;
    volume->junctionPath.clear();
    return true;
}

// Only an offline volume can be destroyed, so TakeVolOffline has to succeed first.
bool ManageONTAP::DestroyFlexVol(const std::string& volumePath) {
    ONTAP_OPERATION("DestroyFlexVol")
    std::string vserver, name;
    ontapsim::Volume* volume = splitPath(volumePath, vserver, name)
                                   ? findVolume(*cluster, vserver == m_fileServer ? "" : vserver, name)
                                   : nullptr;
    if (!volume || volume->online) {
        setLastError(-1, "Volume [" + volumePath + "] is not an offline volume");
        return false;
    }
    // Turns the pointer from findVolume into an iterator by its offset from data(), e.g. the third
    // volume becomes begin() + 2; this works because the pointer came from this same vector under
    // the same lock.
    cluster->volumes.erase(cluster->volumes.begin() + (volume - cluster->volumes.data()));
    return true;
}
