// What the resource pools of a DFM server hold: one pool with its members (storage systems and
// aggregates), and the vservers (clustered server) or vFilers (any other) that chosen pools offer. Read
// from the server of the control host the request names; the login's password never reaches the log.
#include <memory>
#include <string>
#include <vector>

#include "core/EvArchMgr.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/VUZez/GetResourcePoolInfoOC6Req.h"
#include "messages/VUZez/GetResourcePoolInfoReq.h"
#include "messages/VUZez/GetResourcePoolInfoResp.h"
#include "messages/VUZez/GetVFilerListReq.h"
#include "messages/VUZez/GetVFilerListResp.h"
#include "queries/ListQueryFrame.h"
#include "rules/DfmConnection.h"

namespace {

// Sent to the console in place of the database's own error, which goes only to the log.
const char* const kDbErrorText = "Encountered a DB error. Please check Pelgrith.log for details.";
// The login's dfmType value for which vservers are listed instead of vFilers.
constexpr int kClusteredServer = 2;

// The client of the control host's DFM server; null with the error block set (the login's failure carries
// no flag, as the console expects).
std::unique_ptr<ManageONTAPDFMBase> connect(queries::ListQueryFrame& frame, int controlHostId,
                                            const std::string& serverName, VUZez::ErrorInfo& error,
                                            rules::DfmLogin& login, bool hostInText) {
    ArchiveManagerKH manager(nullptr);
    // A nonzero result means the stored login could not be read. The password is zeroed in place
    // before the error return, so nothing of it stays in the caller's login.
    if (int rc = manager.getDFMServerLogin(0, 0, controlHostId, login.host, login.user, login.password,
                                           login.dfmType, nullptr)) {
        explicit_bzero(login.password.data(), login.password.size());
        frame.log().Error(frame.tag(), "DB error [%d] in getDFMServerLogin() for DFM [%d][%s].", rc,
                          controlHostId, serverName.c_str());
        // Unlike the connection failure below, frame.fail is not called here; only the message is
        // set.
        error.errorMessage.set(kDbErrorText);
        return nullptr;
    }
    std::unique_ptr<ManageONTAPDFMBase> client =
        rules::connectThroughControlHost(frame.log(), frame.tag(), controlHostId, login);
    if (!client) {
        frame.log().Error(frame.tag(), "Failed to connect to DFM[%s].", login.host.c_str());
        frame.fail(error,
                   hostInText ? "Failed to connect to DFM[" + login.host + "]" : "Failed to connect to DFM");
    }
    // Null on failure, after the error block has been filled.
    return client;
}

// The pool of that id text with its members; no pool when the server lists none of that id.
template <class Request>
bool answerPool(MessageInfo* info, std::string& xml, const char* tag, const char* requestClass,
                const char* serializer, std::string (*poolIdOf)(const Request&)) {
    // Both pool queries share this body. They differ only in request type, the names used in logs
    // and serialization, and how the pool id becomes text.
    queries::ListQueryFrame frame(info, tag);
    VUZez::GetResourcePoolInfoResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    Request request;
    // An unreadable request is answered at once with the error block as read left it.
    if (!frame.read(xml, request, error, requestClass)) return frame.answer(response, error, xml, serializer);
    rules::DfmLogin login;
    std::unique_ptr<ManageONTAPDFMBase> client = connect(frame, static_cast<int>(request.controlHostId.get()),
                                                         request.serverName.get(), error, login, false);
    if (!client) return frame.answer(response, error, xml, serializer);

    // The id text both asks the server and picks the pool out of its answer, so the two must match
    // exactly: numeric id 12 becomes "12".
    const std::string poolId = poolIdOf(request);
    std::vector<ResourcePoolInfo> pools;
    // A refused list call fails the whole query with the server's last error.
    if (!client->DFMResourcePoolList(pools, poolId)) {
        const std::string why = rules::lastDfmError(*client);
        frame.log().Error(tag, "DFMResourcePoolList, Unable to get resource pool info for [%s] error: %s",
                          request.poolName.get().c_str(), why.c_str());
        frame.fail(error, why);
        return frame.answer(response, error, xml, serializer);
    }
    for (const ResourcePoolInfo& pool : pools) {
        // Only the first pool whose key equals the id text is answered. If none matches, the
        // response holds no pool and still reports success.
        if (pool.resourcePoolKey != poolId) continue;
        VUZez::ResourcePoolInfo& listed = response.pool.edit();
        listed.name.set(pool.resourcePoolName);
        listed.poolId.set(pool.resourcePoolKey);
        listed.numericId.set(pool.resourcePoolId);
        listed.poolDetail.set(pool.description);
        listed.poolLabel.set(pool.text5);
        listed.totalSize.set(pool.totalSize);
        // Free space is derived: total 500 with 120 used gives 380.
        listed.freeSize.set(pool.totalSize - pool.usedSize);
        for (const ResourcePoolMemberInfo& member : pool.members) {
            VUZez::ResourcePoolMemberInfo& entry = listed.members.add();
            const std::size_t colon = member.name.find(':');
            // Kind 1 members keep their name whole; every other kind is reported as kind 2 and
            // split at the first colon.
            if (member.kind == 1) {
                entry.memberKind.set(1);
                entry.name.set(member.name);
            } else {
                entry.memberKind.set(2);
                // "filer1:aggr0" gives storage system "filer1" and aggregate "aggr0"; a name
                // without a colon fills both fields with the whole name.
                entry.name.set(colon == std::string::npos ? member.name : member.name.substr(0, colon));
                entry.aggregateName.set(colon == std::string::npos ? member.name
                                                                   : member.name.substr(colon + 1));
            }
            entry.memberDetail.set(member.status);
            entry.totalSize.set(member.totalSize);
            entry.freeSize.set(member.totalSize - member.usedSize);
        }
        break;
    }
    // Reached only when the server answered the list call, whether or not a pool matched.
    error.outcome.set(1);
    return frame.answer(response, error, xml, serializer);
}

// The numeric id is narrowed to int before it becomes text.
std::string numericPoolId(const VUZez::GetResourcePoolInfoReq& request) {
    return std::to_string(static_cast<int>(request.poolId.get()));
}

std::string textPoolId(const VUZez::GetResourcePoolInfoOC6Req& request) { return request.poolId.get(); }

// A linear scan of what is listed so far, so each vserver name appears once however many pools
// offer it.
bool listedAlready(const VUZez::GetVFilerListResp& response, const std::string& name) {
    for (const VUZez::VFilerInfo& listed : response.vFilers.get())
        if (listed.name.get() == name) return true;
    return false;
}

void appendVFiler(VUZez::GetVFilerListResp& response, const std::string& name, const std::string& poolId) {
    VUZez::VFilerInfo& entry = response.vFilers.add();
    entry.name.set(name);
    entry.poolId.set(poolId);
    // Every entry goes out with flag 0.
    entry.flag.set(0);
}

}  // namespace

bool EvArchMgr::onMsgGetResourcePoolInfo(MessageInfo* info, std::string& xml) {
    return answerPool<VUZez::GetResourcePoolInfoReq>(info, xml, "EvArchMgr::onMsgGetResourcePoolInfo",
                                                     "VUZez::GetResourcePoolInfoReq",
                                                     "VUZez::onMsgGetResourcePoolInfo", numericPoolId);
}

bool EvArchMgr::onMsgGetResourcePoolInfoOC6(MessageInfo* info, std::string& xml) {
    return answerPool<VUZez::GetResourcePoolInfoOC6Req>(info, xml, "EvArchMgr::onMsgGetResourcePoolInfoOC6",
                                                        "VUZez::GetResourcePoolInfoOC6Req",
                                                        "VUZez::onMsgGetResourcePoolInfoOC6", textPoolId);
}

bool EvArchMgr::onMsgGetVFilerList(MessageInfo* info, std::string& xml) {
    const char* const kTag = "EvArchMgr::onMsgGetVFilerList";
    const char* const kSerializer = "VUZez::onMsgGetVFilerList";
    queries::ListQueryFrame frame(info, kTag);
    VUZez::GetVFilerListResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    VUZez::GetVFilerListReq request;
    if (!frame.read(xml, request, error, "VUZez::GetVFilerListReq"))
        return frame.answer(response, error, xml, kSerializer);
    rules::DfmLogin login;
    const VUZez::IdName& server = request.server.get();
    std::unique_ptr<ManageONTAPDFMBase> client =
        connect(frame, static_cast<int>(server.id.get()), server.name.get(), error, login, true);
    if (!client) return frame.answer(response, error, xml, kSerializer);

    const std::vector<VUZez::ResourcePoolInfo>& pools = request.resourcePools.get();
    // A clustered server is asked for vservers pool by pool, by name. Any other server type is
    // walked member by member through each pool's storage systems.
    if (login.dfmType == kClusteredServer) {
        // Each pool is asked on its own, with a list of its own: a pool that offers no vserver is passed
        // over, whether it is the only pool of the request or one of several, and nothing listed at all is
        // the failure; a server that refuses the lookup fails the request either way.
        std::string lastError;
        for (const VUZez::ResourcePoolInfo& pool : pools) {
            frame.log().DebugLvl(2, kTag, "Resource pool Name[%s].", pool.name.get().c_str());
            std::vector<std::string> vservers;
            // Only this pool's name is passed, as a one-element list.
            const bool listed = client->DFMVserverList(vservers, {pool.name.get()});
            if (!listed || vservers.empty()) {
                // lastError keeps the reason from the latest pool that failed or offered nothing;
                // it is what the console sees if no pool lists a vserver.
                lastError = rules::lastDfmError(*client);
                if (listed) continue;
                frame.log().Error(kTag, "Failed to get vserver list for selected resource pools.");
                frame.fail(error, lastError);
                return frame.answer(response, error, xml, kSerializer);
            }
            for (const std::string& name : vservers) {
                frame.log().DebugLvl(2, kTag, "Vserver Name[%s].", name.c_str());
                // A vserver offered by several pools keeps the id of the first pool that listed
                // it.
                if (!listedAlready(response, name)) appendVFiler(response, name, pool.poolId.get());
            }
        }
        // A request with no pools succeeds with an empty list; pools that together list nothing
        // fail with the last error.
        if (!pools.empty() && response.vFilers.get().empty()) {
            frame.log().Error(kTag, "Failed to get vserver list for selected resource pools.");
            frame.fail(error, lastError);
            return frame.answer(response, error, xml, kSerializer);
        }
    } else {
        for (const VUZez::ResourcePoolInfo& pool : pools) {
            const std::string poolId = pool.poolId.get();
            std::vector<ResourcePoolInfo> listed;
            // Each pool is looked up again by its id text to get its members; a refused lookup
            // fails the whole request.
            if (!client->DFMResourcePoolList(listed, poolId)) {
                const std::string why = rules::lastDfmError(*client);
                frame.log().Error(kTag,
                                  "DFMResourcePoolList, Unable to get resource pool info for [%s] error: %s",
                                  pool.name.get().c_str(), why.c_str());
                frame.fail(error, why);
                return frame.answer(response, error, xml, kSerializer);
            }
            std::vector<ResourcePoolMemberInfo> members;
            // Only the first listed pool whose key matches supplies members. A pool the server
            // does not list yields none, and nothing is added for it.
            for (const ResourcePoolInfo& found : listed)
                if (found.resourcePoolKey == poolId) {
                    members = found.members;
                    break;
                }
            for (const ResourcePoolMemberInfo& member : members) {
                std::string storageSystem = member.name;
                // A kind 2 member name is storage-system:aggregate, so the part before the first
                // colon is the host asked for vFilers. A kind 1 member is the host itself.
                if (member.kind == 2) {
                    const std::size_t colon = member.name.find(':');
                    if (colon == std::string::npos) {
                        frame.log().Error(
                            kTag,
                            "Resource pool member[%s] not in correct format. It should be of the form "
                            "<filer-name>:<aggr-name>.",
                            member.name.c_str());
                        // A malformed member is logged and skipped, and the pool's other members
                        // are still processed.
                        continue;
                    }
                    storageSystem = member.name.substr(0, colon);
                } else if (member.kind != 1) {
                    frame.log().Error(kTag, "Resource pool member[%s] of type[%d] not supported.",
                                      member.name.c_str(), member.kind);
                    continue;
                }
                std::vector<DFMHostInfo2> vFilers;
                // Unlike a bad member, a failed vFiler lookup ends the request with a failure
                // naming the storage system.
                if (!client->DFMVFilerList(vFilers, storageSystem, true)) {
                    const std::string text = "Cannot find vFilers for DFM Host[" + storageSystem + "].";
                    frame.log().Error(kTag, "%s", text.c_str());
                    frame.fail(error, text);
                    return frame.answer(response, error, xml, kSerializer);
                }
                // This branch has no duplicate check: a vFiler reached through two members or
                // pools is listed each time.
                for (const DFMHostInfo2& vFiler : vFilers) appendVFiler(response, vFiler.hostName, poolId);
            }
        }
    }
    // Success is set only after every pool has been processed without a failure that ends the
    // request.
    error.outcome.set(1);
    return frame.answer(response, error, xml, kSerializer);
}
