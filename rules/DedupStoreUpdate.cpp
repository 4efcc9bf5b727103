// The deduplication store of an updated copy: the store as the database has it, with what the request
// changes, goes to the media manager with all its existing sub-stores (store operation 3). A store that
// holds data keeps its kind and its pruning-log and garbage-collection options on.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "core/EvArchMgrXML.h"
#include "core/support/EvMediaMgr.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"
#include "messages/VUZez/ParallelDedupConfigResp.h"
#include "rules/DedupStoreFields.h"
#include "rules/InProcessExchange.h"

namespace {

constexpr long long kActiveStoreChange = 0x230004e9;
constexpr int kStoreUpdate = 3;
constexpr std::size_t kSubStoreKeyLength = 1023;

const char* const kTag = "EvArchMgrXML:: updateParallelDedupStoresForCopy";

// Requested values of one ZorozUdede and of one sub-store.
struct RequestedHost {
    std::string hostText4, hostText2;
};
struct RequestedThresholds {
    long long threshold = 0, warning = 0;
};

std::string subStoreKey(long long clientId, const std::string& path) {
    std::string key = std::to_string(clientId) + path;
    if (key.size() > kSubStoreKeyLength) key.resize(kSubStoreKeyLength);
    return key;
}

}  // namespace

bool EvArchMgrXML::updateParallelDedupStoresForCopy(App::UpdateStoragePolicyCopyReq*& request, int copyId,
                                                    std::string, std::string, bool siloCopy) {
    static const App::UpdateStoragePolicyCopyReq kNoRequest;
    const App::StoragePolicyCopyInfo& copy = (request ? *request : kNoRequest).copyInfo.get();
    const App::DedupeStoreSettings& dedupe = copy.dedupeStore.get();
    const App::DedupeStoreDetails& wanted = dedupe.store.get();
    const App::SIDBStoreFlags& switches = wanted.storeFlags.get();

    VUZez::ParallelDedupConfigReq out;
    out.zoneraId.set(2);
    out.storeOperation.set(kStoreUpdate);
    // A SILO copy's store is its source copy's.
    out.copyId.set(siloCopy ? static_cast<std::int32_t>(copy.sourceCopy.get().copyId.get()) : copyId);

    MMGetSIDBStoreByCopy storeRead(nullptr);
    storeRead.setValues(copyId, static_cast<int>(wanted.storeId.get()), 0);
    if (int rc = getOneRow(&storeRead, false, -1, 0)) {
        m_event.Error(kTag, "Error [%d] return from MMGetSIDBStoreByCopy for Copy Id [%d].", rc, copyId);
        m_errorCode = rc;
        m_errorText = storeRead.getErrorStr(rc);
        return false;
    }
    const MMGetSIDBStoreByCopy_t& row = *storeRead.getDataPtr();
    const bool holdsData = row.o_firstBackupTime > 0;

    VUZez::IdxSIDBStore& store = out.store.edit();
    store.storeId.set(row.o_SIDBStoreId);
    store.storeName.set(row.o_SIDBStoreName);
    store.storeAliasName.set(row.o_SIDBStoreAliasName);
    store.zoneraId.set(row.o_zoneraId);
    store.copyId.set(row.o_copyId);
    store.copyName.set(row.o_copyName);

    // The age limit: 30 days and more (every negative value among them, read unsigned) as requested, 0 as
    // no limit (-1); anything else keeps the store's.
    const xj::Int64& ageLimit = wanted.oldestEligibleObjArchiveTime;
    if (ageLimit.isSet() && static_cast<std::uint64_t>(ageLimit.get()) > 29)
        store.oldestEligibleObjArchiveTime.set(ageLimit.get());
    else if (ageLimit.isSet() && ageLimit.get() == 0)
        store.oldestEligibleObjArchiveTime.set(-1);
    else
        store.oldestEligibleObjArchiveTime.set(row.o_oldestEligibleObjArchiveTime);
    store.minObjSizeKB.set(row.o_minObjSizeKB);

    // A change that a store holding data cannot take.
    auto refuse = [this](const char* text) {
        m_errorCode = kActiveStoreChange;
        m_errorText = text;
        return false;
    };
    // A switch that asks for a change: present and not "unchanged".
    auto asksChange = [](const xj::Int64& field) { return field.isSet() && field.get() != 2; };

    std::uint64_t flags = static_cast<std::uint32_t>(row.o_flags);
    // An absent switch leaves the store's bit: an update that does not name it must not change it.
    flags = rules::triStateIfSet(switches.storeFlag2, rules::kStoreFlag2, flags);
    if (asksChange(switches.transactional)) {
        if (holdsData) {
            m_event.Error(
                kTag,
                "Cannot change the DDB type(Transactional/NonTransactional) for active Dedupe Stores "
                "on CopyId[%d]",
                copyId);
            return refuse(
                "Cannot change the DDB type(Transactional/NonTransactional) for active Dedupe Stores");
        }
        flags = rules::triState(rules::kTransactionalStore, switches.transactional.get(), flags);
    }
    if (asksChange(switches.databaseAgentOptimized)) {
        if (holdsData) {
            m_event.Error(kTag,
                          "Cannot change optimize dedupe for DB agents setting for active Dedupe Stores for "
                          "CopyId [%d]",
                          copyId);
            return refuse("Cannot change optimize dedupe for DB agents setting for active Dedupe Stores");
        }
        flags = rules::triState(rules::kDatabaseAgentOptimized, switches.databaseAgentOptimized.get(), flags);
    }
    store.flags.set(static_cast<std::int32_t>(static_cast<std::uint32_t>(flags)));

    // Either option can always be switched on; a store holding data cannot have it switched off.
    std::uint64_t extended = static_cast<std::uint64_t>(row.o_ExtendedFlags);
    const struct {
        const xj::Int64& field;
        long long bit;
        const char* refusal;
    } options[] = {
        {switches.pruningLogJournal, rules::kPruningLogJournal,
         "Cannot disable pruning log journaling option for active Dedupe Stores"},
        {switches.garbageCollection, rules::kGarbageCollection,
         "Cannot disable garbage collection option for active Dedupe Stores"},
    };
    for (const auto& option : options) {
        if (!asksChange(option.field)) continue;
        if (option.field.get() == 0 && holdsData) {
            m_event.Error(kTag, "%s", option.refusal);
            return refuse(option.refusal);
        }
        extended = rules::triState(static_cast<std::uint64_t>(option.bit), option.field.get(), extended);
    }
    store.extendedFlags.set(static_cast<long long>(extended));

    // Silos kept in cache: the requested number when asked for, none when switched off; an update that
    // does not name the switch keeps the store's.
    const xj::Int64& keepSilos = wanted.keepSilosInCache;
    if (keepSilos.get() == 1 && wanted.silosToKeepInCache.get() > 0)
        store.silosInCache.set(static_cast<std::int32_t>(wanted.silosToKeepInCache.get()));
    else if (!keepSilos.isSet() || keepSilos.get() != 0)
        store.silosInCache.set(row.o_silosInCache);
    else
        store.silosInCache.set(0);

    const TwEntities::ZorozUdedeEntity& restoreAgent = wanted.siloRestoreZorozUdede.get();
    const TwEntities::ZorozUdedeEntity& restoreClient = wanted.siloRestoreClient.get();
    store.siloRestoreZorozUdedeId.set(wanted.siloRestoreZorozUdede.isSet() && restoreAgent.clientId.get() > 0
                                          ? static_cast<std::int32_t>(restoreAgent.clientId.get())
                                          : row.o_siloRestoreMAId);
    store.siloRestoreClientId.set(wanted.siloRestoreClient.isSet() && restoreClient.clientId.get() > 0
                                      ? static_cast<std::int32_t>(restoreClient.clientId.get())
                                      : row.o_siloRestoreClientId);

    // The existing sub-stores, by ZorozUdede in ascending order; the end of the rows and an error alike
    // end the list.
    std::map<long long, std::vector<VUZez::SubStoreInfo>> existing;
    MMGetSIDBStoreAndSubStoreInfo subStoreRead(nullptr);
    subStoreRead.setValues(row.o_SIDBStoreId, 0, 2);
    int fetched = 0;
    while (getNextRow(&subStoreRead, &fetched, -1, 0) == 0) {
        const MMGetSIDBStoreAndSubStoreInfo_t& sub = *subStoreRead.getDataPtr();
        VUZez::SubStoreInfo info;
        info.subStoreId.set(sub.o_SubStoreId);
        VUZez::IdxAccessPath& path = info.accessPath.edit();
        path.idxAccessPathId.set(sub.o_subStoreIdxAccessPathId);
        path.idxCacheId.set(sub.o_subStoreIdxCacheId);
        path.clientId.set(sub.o_clientId);
        path.clientName.set(sub.o_ClientName);
        path.path.set(sub.o_Path);
        info.diskFreeThresholdMB.set(sub.o_DiskFreeThresholdMB);
        info.diskFreeWarningThresholdMB.set(sub.o_DiskFreeWarningThreshholdMB);
        existing[sub.o_clientId].push_back(std::move(info));
    }

    // What the request asks of ZorozUdedes and sub-stores that exist; a later entry replaces an earlier one.
    std::map<long long, RequestedHost> requestedHosts;
    std::map<std::string, RequestedThresholds> requestedSubStores;
    for (const App::AppSIDBMAInfo& host : dedupe.zorozUdedes.get()) {
        const long long hostId = host.zorozUdede.get().clientId.get();
        requestedHosts[hostId] = {host.hostText3.get(), host.hostText4.get()};
        for (const App::AppSubStoreInfo& sub : host.subStores.get())
            requestedSubStores[subStoreKey(hostId, sub.accessPath.get().path.get())] = {
                sub.diskFreeThresholdMB.get(), sub.diskFreeWarningThresholdMB.get()};
    }

    VUZez::ParallelDedupConfig& config = out.config.edit();
    for (auto& [hostId, subStores] : existing) {
        VUZez::SIDBMAInfo& info = config.zorozUdedes.add();
        VUZez::IdName& name = info.zorozUdede.edit();
        name.id.set(hostId);
        if (auto host = requestedHosts.find(hostId); host != requestedHosts.end()) {
            if (!host->second.hostText4.empty()) info.hostText4.set(host->second.hostText4);
            if (!host->second.hostText2.empty()) info.hostText2.set(host->second.hostText2);
        }
        for (VUZez::SubStoreInfo& sub : subStores) {
            auto asked = requestedSubStores.find(subStoreKey(hostId, sub.accessPath.get().path.get()));
            if (asked != requestedSubStores.end()) {
                // A threshold of 0 keeps the sub-store's own.
                if (asked->second.threshold != 0)
                    sub.diskFreeThresholdMB.set(static_cast<std::int32_t>(asked->second.threshold));
                if (asked->second.warning != 0)
                    sub.diskFreeWarningThresholdMB.set(static_cast<std::int32_t>(asked->second.warning));
            }
            const std::string& clientName = sub.accessPath.get().clientName.get();
            if (name.name.get().empty() && !clientName.empty()) name.name.set(clientName);
            info.subStores.add() = std::move(sub);
        }
    }

    if (dedupe.dataInterfaces.isSet()) out.dataInterfaces = dedupe.dataInterfaces;

    VUZez::ParallelDedupConfigResp response;
    return rules::exchangeInProcess(*this, {"updateParallelDedupStoresForCopy", kTag}, out, response,
                                    [](MessageInfo& envelope, std::string& xml) {
                                        EvMediaMgr mediaManager(&envelope);
                                        mediaManager.onMsgParallelDedupControl(&envelope, xml);
                                    });
}
