// The deduplication stores of a new copy: the copy description's deduplication part becomes the media
// manager's parallel deduplication request (store operation 1, or 13 for a SILO copy), sent in process
// after the copy was committed.
#include <cstdint>

#include "core/EvArchMgrXML.h"
#include "core/support/EvMediaMgr.h"
#include "managers/IDXSIDBStoreDB.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"
#include "messages/VUZez/ParallelDedupConfigResp.h"
#include "rules/DedupStoreFields.h"
#include "rules/InProcessExchange.h"

namespace {

// The store as the media manager is asked to create it, from the requested store description.
void buildStore(const App::DedupeStoreDetails& in, int flags, std::uint64_t extendedFlags,
                VUZez::IdxSIDBStore& out) {
    using rules::copyInt32;
    // A field-by-field copy whose names differ in places, e.g. storeValue22 goes to
    // diskFreeWarningThresholdMB. flags and extendedFlags come from the caller, not from the
    // request.
    copyInt32(in.storeId, out.storeId);
    out.storeName.set(in.storeName.get());
    out.storeAliasName.set(in.storeAliasName.get());
    copyInt32(in.zoneraId, out.zoneraId);
    out.storeText5.set(in.storeText5.get());
    copyInt32(in.storeValue8, out.storeValue8);
    out.storeText9.set(in.storeText9.get());
    copyInt32(in.idxAccessPathId, out.idxAccessPathId);
    copyInt32(in.clientId, out.clientId);
    out.clientName.set(in.clientName.get());
    out.storeValue14.set(in.storeValue14.get());
    out.minObjSizeKB.set(in.minObjSizeKB.get());
    out.oldestEligibleObjArchiveTime.set(in.oldestEligibleObjArchiveTime.get());
    copyInt32(in.storeValue17, out.storeValue17);
    // The computed flag word replaces whatever flags the request carries.
    out.flags.set(flags);
    out.storeValue19.set(in.storeValue19.get());
    out.storeValue20.set(in.storeValue20.get());
    copyInt32(in.storeValue22, out.diskFreeWarningThresholdMB);
    copyInt32(in.storeValue23, out.storeValue23);
    copyInt32(in.storeValue24, out.storeValue24);
    copyInt32(in.storeValue25, out.storeValue25);
    copyInt32(in.silosInCache, out.silosInCache);
    copyInt32(in.storeValue27, out.storeValue27);
    copyInt32(in.siloRestoreZorozUdede.get().clientId, out.siloRestoreZorozUdedeId);
    out.siloRestoreZorozUdedeName.set(in.siloRestoreZorozUdede.get().clientName.get());
    copyInt32(in.siloRestoreClient.get().clientId, out.siloRestoreClientId);
    out.siloRestoreClientName.set(in.siloRestoreClient.get().clientName.get());
    copyInt32(in.storeValue32, out.storeValue32);
    copyInt32(in.storeValue33, out.storeValue33);
    // The eight 64-bit values storeValue34 to storeValue41 are copied pairwise by position. The
    // two arrays must keep the same order and length.
    const xj::Int64 App::DedupeStoreDetails::*const wide[] = {
        &App::DedupeStoreDetails::storeValue34, &App::DedupeStoreDetails::storeValue35,
        &App::DedupeStoreDetails::storeValue36, &App::DedupeStoreDetails::storeValue37,
        &App::DedupeStoreDetails::storeValue38, &App::DedupeStoreDetails::storeValue39,
        &App::DedupeStoreDetails::storeValue40, &App::DedupeStoreDetails::storeValue41};
    xj::Int64 VUZez::IdxSIDBStore::*const wideOut[] = {
        &VUZez::IdxSIDBStore::storeValue34, &VUZez::IdxSIDBStore::storeValue35,
        &VUZez::IdxSIDBStore::storeValue36, &VUZez::IdxSIDBStore::storeValue37,
        &VUZez::IdxSIDBStore::storeValue38, &VUZez::IdxSIDBStore::storeValue39,
        &VUZez::IdxSIDBStore::storeValue40, &VUZez::IdxSIDBStore::storeValue41};
    // std::size of the input array bounds the loop, so wideOut needs at least as many entries.
    for (std::size_t i = 0; i < std::size(wide); ++i) (out.*wideOut[i]).set((in.*wide[i]).get());
    out.extendedFlags.set(static_cast<long long>(extendedFlags));
}

// One requested sub-store, with its access path.
VUZez::SubStoreInfo buildSubStore(const App::AppSubStoreInfo& in) {
    using rules::copyInt32;
    VUZez::SubStoreInfo out;
    const App::AccessPath& path = in.accessPath.get();
    VUZez::IdxAccessPath& outPath = out.accessPath.edit();
    copyInt32(path.idxAccessPathId, outPath.idxAccessPathId);
    copyInt32(path.idxCacheId, outPath.idxCacheId);
    copyInt32(path.zorozUdede.get().clientId, outPath.clientId);
    outPath.clientName.set(path.zorozUdede.get().clientName.get());
    outPath.path.set(path.path.get());
    outPath.userName.set(path.userName.get());
    outPath.password.set(path.password.get());  // passed on as the console sent it
    // Source and target numbering are one apart: pathValue7 goes to pathValue8, pathValue8 to
    // pathValue9, pathText9 to pathText10 and pathValue10 to pathValue11.
    copyInt32(path.pathValue7, outPath.pathValue8);
    copyInt32(path.pathValue8, outPath.pathValue9);
    outPath.pathText10.set(path.pathText9.get());
    copyInt32(path.pathValue10, outPath.pathValue11);
    copyInt32(in.subStoreId, out.subStoreId);
    copyInt32(in.subStoreValue3, out.subStoreValue3);
    copyInt32(in.subStoreValue4, out.subStoreValue4);
    copyInt32(in.subStoreValue5, out.subStoreValue5);
    copyInt32(in.diskFreeThresholdMB, out.diskFreeThresholdMB);
    copyInt32(in.diskFreeWarningThresholdMB, out.diskFreeWarningThresholdMB);
    return out;
}

}  // namespace

int EvArchMgrXML::getSidbStoreFlags(App::SIDBStoreFlags*& flags, int copyId) {
    MMDebug log;
    IDXSIDBStoreDB stores(log);
    IdxSIDBStore_t active;
    // A copy without an active store starts from an empty record.
    stores.getActiveSIDBStoreInfoForCopy(copyId, active, nullptr);
    // Only the low 32 bits of the stored flags are kept, taken as unsigned.
    std::uint64_t word = static_cast<std::uint32_t>(active.flags);
    // Without requested flags, the stored word is returned as it is.
    if (!flags) return static_cast<int>(word);
    word = rules::triStateIfSet(flags->storeFlag2, rules::kStoreFlag2, word);
    // The kind of store is fixed once it holds data.
    if (active.firstBackupTime < 1) {
        word = rules::triStateIfSet(flags->transactional, rules::kTransactionalStore, word);
        word = rules::triStateIfSet(flags->databaseAgentOptimized, rules::kDatabaseAgentOptimized, word);
    }
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

bool EvArchMgrXML::createParallelDedupStoresForCopy(App::StoragePolicyCopyInfo*& copy, int copyId,
                                                    std::string, std::string, bool) {
    // A null copy reads from a static default-built description, so every field below is read as
    // default instead of through a null pointer.
    static const App::StoragePolicyCopyInfo kNoCopy;
    const App::DedupeStoreSettings& dedupe = (copy ? *copy : kNoCopy).dedupeStore.get();
    const App::DedupeStoreDetails& store = dedupe.store.get();

    VUZez::ParallelDedupConfigReq request;
    // zoneraId is set to 2 on both the request and its config.
    request.zoneraId.set(2);
    request.copyId.set(copyId);
    rules::copyInt32(store.storeOperation, request.storeOperation);
    request.requestValue6.set(0);
    rules::copyInt32(dedupe.settingsValue6, request.requestValue11);
    rules::copyInt32(dedupe.settingsValue4, request.requestValue7);

    VUZez::ParallelDedupConfig& config = request.config.edit();
    config.zoneraId.set(2);
    // Each ZorozUdede of the description becomes one SIDBMAInfo carrying all its sub-stores, in
    // request order.
    for (const App::AppSIDBMAInfo& host : dedupe.zorozUdedes.get()) {
        VUZez::SIDBMAInfo& out = config.zorozUdedes.add();
        for (const App::AppSubStoreInfo& subStore : host.subStores.get())
            out.subStores.add() = buildSubStore(subStore);
        rules::copyInt32(host.zorozUdede.get().clientId, out.zorozUdede.edit().id);
        out.zorozUdede.edit().name.set(host.zorozUdede.get().clientName.get());
        // The names cross here: hostText3 goes to hostText4, and hostText4 goes to hostText2.
        out.hostText4.set(host.hostText3.get());
        out.hostText2.set(host.hostText4.get());
    }

    // A local copy supplies the pointer getSidbStoreFlags takes. The pointer is null when the
    // request sets no store flags, and then the active store's word comes back unchanged.
    App::SIDBStoreFlags requestedFlags = store.storeFlags.get();
    App::SIDBStoreFlags* requested = store.storeFlags.isSet() ? &requestedFlags : nullptr;
    const int flags = getSidbStoreFlags(requested, copyId);
    // A new store journals its pruning log and collects garbage unless the request turns either off.
    std::uint64_t extendedFlags = rules::kPruningLogJournal | rules::kGarbageCollection;
    extendedFlags =
        rules::triStateIfSet(requestedFlags.pruningLogJournal, rules::kPruningLogJournal, extendedFlags);
    extendedFlags =
        rules::triStateIfSet(requestedFlags.garbageCollection, rules::kGarbageCollection, extendedFlags);
    // The store part is built last, once flags and extendedFlags are known.
    buildStore(store, flags, extendedFlags, request.store.edit());

    // Data interfaces are copied only when the description sets them.
    if (dedupe.dataInterfaces.isSet()) request.dataInterfaces = dedupe.dataInterfaces;

    VUZez::ParallelDedupConfigResp response;
    // The request goes to the media manager's parallel deduplication handler in this process. The
    // result of exchangeInProcess is the result of this call.
    return rules::exchangeInProcess(
        *this, {"createParallelDedupStoresForCopy", "EvArchMgrXML:: createParallelDedupStoresForCopy"},
        request, response, [](MessageInfo& envelope, std::string& xml) {
            EvMediaMgr mediaManager(&envelope);
            mediaManager.onMsgParallelDedupControl(&envelope, xml);
        });
}
