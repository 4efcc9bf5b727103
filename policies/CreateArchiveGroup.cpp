// The storage policy creation worker and its first phase: the request's names and flag words, the
// validation of the primary copy's description, and, inside the worker's transaction, the policy's row
// with its streams, block size and flag bits, the creator's rights and the NAS control host.
#include "policies/CreateArchiveGroup.h"

#include <cstdarg>

#include "Db/Tbl/MMMountPath.h"
#include "core/NameBounds.h"
#include "host/log/MMDebug.h"
#include "managers/MMDataPathDB.h"
#include "managers/MMLibraryDB.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "managers/TWMMlibInfo.h"

namespace createpolicy {

namespace {

constexpr int kGlobalPolicyKinds = 0x100 | 0x804000;
constexpr int kStoragePolicyKindWithoutSnapshots = 2;
constexpr int kCloudMountPathType = 7;
constexpr int kDefaultDiskStreams = 50;
constexpr long long kReadFailed = 0x23000AB1;

// A switch that is present with a value other than 2 ("unchanged") decides by itself.
bool decidedOtherwise(const xj::Int64& field) { return field.isSet() && field.get() != 2; }

// Steps 11 to 15: the policy's arguments, its block size, library type, streams and further flag bits.
bool fillPolicyArguments(PolicyCreation& work) {
    const App::CreateStoragePolicyReq& request = work.request;
    CreateArchGroupArgs_t& args = work.policyArgs;
    args.name = work.policyName;
    args.description = request.description.get();
    args.passThroughValue = request.managerValue.get();
    args.streamCount = request.numberOfStreams.get() < 1 ? 1 : request.numberOfStreams.get();
    args.kind = request.policyKind.get();
    args.incrementalPolicyId = std::max<long long>(request.incrementalPolicy.get().storagePolicyId.get(), 0);
    args.flags = work.policyFlags;
    args.transaction = work.handler.m_tran;
    args.logPolicyId = std::max<long long>(request.logPolicy.get().storagePolicyId.get(), 0);
    if (work.extendedFlags & 0x1)
        args.flags |= 0x4000;
    else if (work.extendedFlags & 0x1000)
        args.flags |= 0x800000;

    // 12. Block size of the deduplication store.
    if (request.dedupeBlockSizeKB.isSet()) {
        const long long size = request.dedupeBlockSizeKB.get();
        if (!work.handler.isValidBlockSize(static_cast<int>(size))) {
            work.log("Invalid sidbBlockSizeKB [%lu] passed.", static_cast<unsigned long>(size));
            return work.refuse(0x23000C12, static_cast<unsigned long>(size));
        }
        args.blockSizeKB = size;
    } else if (args.flags & kPolicyDeduplicates) {
        // Cloud mount paths take larger blocks.
        MMMountPath mountPaths(nullptr);
        mountPaths.setIsolationType(4);
        mountPaths.setWhere("LibraryId = %d AND MountPathTypeId = %d", work.libraryId, kCloudMountPathType);
        const int rc = getOneRow(&mountPaths, false, -1, 0);
        if (rc != 0 && rc != 100) {
            work.log("Error in fetching data from MMMountPath");
            return work.refuseCode(kReadFailed);
        }
        args.blockSizeKB = rc == 0 ? 512 : 128;
    }

    // 13. Library type.
    if (work.dedupeFlags & 0x18000000) {
        work.libraryType = kDiskLibrary;
    } else {
        TWMMlibInfo library(work.libraryId, 1);
        LibrarySubType subType = 0;
        if (library.getLibraryTypes(work.libraryType, subType) != 0) {
            work.log("Failed to get type and subtype for library %d\n", work.libraryId);
            return work.refuse(0x230000D3, library.getLibAliasName());
        }
    }
    if (work.libraryType == kDiskLibrary && !(args.flags & 0x100) &&
        !decidedOtherwise(work.copy.policyFlags.get().flag3))
        args.flags |= 0x4;

    // 14. Streams: a disk library writes 50 by default; a tape library no more than its drives.
    const long long drivePool = work.copy.drivePool.get().drivePoolId.get();
    if (!request.numberOfStreams.isSet() && work.libraryType == kDiskLibrary && args.streamCount <= 1) {
        args.streamCount = kDefaultDiskStreams;
    } else if (work.libraryType != kDiskLibrary && drivePool > 0) {
        TWMMdrivePoolInfo pool(static_cast<int>(drivePool), 1);
        int maxDrives = 0;
        if (pool.getMaxDrivesToSwitch(maxDrives) != 0) {
            work.log("Failed to get max drives to switch for drive pool [%d]", static_cast<int>(drivePool));
            return work.refuse(kReadFailed);
        }
        if (static_cast<unsigned long long>(args.streamCount) > static_cast<unsigned long long>(maxDrives) ||
            request.numberOfStreams.get() == 0)
            args.streamCount = maxDrives;
    }

    // 15. Several streams, and IBM i virtual tape libraries.
    if ((args.streamCount > 1 || (args.flags & 0x100)) &&
        !decidedOtherwise(work.copy.policyFlags.get().flag19))
        args.flags |= 0x20000;
    MMDebug debug;
    MMLibrary_t libraryRow;
    MMLibraryDB(debug).getInfo(work.libraryId, libraryRow, nullptr);
    if (libraryRow.VTLType == 4) {
        args.flags |= kPolicyIbmVtl;
        work.handler.m_event.DebugLvl(3, kWorkerTag, "Storage Policy %s marked to use as IBM VTL policy.",
                                      work.policyName.c_str());
    }
    return true;
}

}  // namespace

void PolicyCreation::log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = EvFormatText(format, args);
    va_end(args);
    handler.m_event.Error(kWorkerTag, "%s", line.c_str());
}

Preparation prepareCreation(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    App::CreateStoragePolicyReq& request = work.request;
    App::StoragePolicyCopyInfo& copy = work.copy;

    // 1. and 2. Names.
    work.policyName = request.storagePolicyName.get();
    if (work.policyName.empty()) {
        work.log("Invalid storage policy name [%s]", work.policyName.c_str());
        work.refuse(0x23000C13, work.policyName);
        return Preparation::kRefused;
    }
    work.copyName = request.primaryCopyName.get();
    if (work.copyName.empty()) {
        work.log("Invalid copy name [%s]", work.copyName.c_str());
        work.refuse(0x23000C08, work.copyName);
        return Preparation::kRefused;
    }
    if (!nameFits(handler, kWorkerTag, NamedEntity::kStoragePolicy, work.policyName) ||
        !nameFits(handler, kWorkerTag, NamedEntity::kCopy, work.copyName))
        return Preparation::kRefused;

    // 3. and 4. Defaults of the description, then the flag words of a new policy and copy.
    App::StoragePolicyCopyInfo* description = &copy;
    handler.setDefaultCopyProperties(description, false);
    App::StoragePolicyFlags* policySwitches = &copy.policyFlags.edit();
    work.policyFlags =
        handler.getArchiveGroupFlags(policySwitches, copy.dedupeFlags.get().storeEnabled.get() == 1, true,
                                     static_cast<const ArchGroup_t*>(nullptr));
    App::SelectiveCopyRules* selective =
        copy.selectiveCopyRules.isSet() ? &copy.selectiveCopyRules.edit() : nullptr;
    work.copyFlags = handler.getArchiveGroupCopyFlags(description, selective, nullptr);
    work.extendedFlags = handler.getArchiveGroupCopyExtendedFlags(description, nullptr, true);
    App::DedupeFlags* dedupeSwitches = copy.dedupeFlags.isSet() ? &copy.dedupeFlags.edit() : nullptr;
    work.dedupeFlags = handler.getDedupFlags(dedupeSwitches, nullptr);
    App::RetentionFlags* retentionSwitches =
        copy.retentionRules.get().flags.isSet() ? &copy.retentionRules.edit().flags.edit() : nullptr;
    work.retentionFlags = handler.getRetentionFlags(retentionSwitches, 0).value_or(0);

    // 5. A scale-out storage pool is created by the media library.
    if (work.policyFlags & 0x2000000) return Preparation::kScaleoutPool;

    // 6. The description must pass the copy rules.
    const App::CopyEncryption& encryption = copy.encryption.get();
    if (encryption.encrypt.isSet() && encryption.encrypt.get() == 1) {
        work.cipher = static_cast<int>(encryption.cipher.get());
        work.keyLength = static_cast<int>(encryption.keyLength.get());
    }
    work.copyType = copy.copyType.get() < 1 ? 1 : static_cast<int>(copy.copyType.get());
    if (!handler.validateStoragePolicyCopyInfo(description, work.copyFlags, work.extendedFlags,
                                               work.dedupeFlags, work.policyFlags, work.cipher,
                                               work.keyLength, work.copyType, nullptr)) {
        work.log("Validation failed for storage policy copy info.");
        return Preparation::kRefused;
    }

    // 7. A copy that uses a global policy writes to that policy's library.
    work.globalPolicyId = std::max<int>(static_cast<int>(copy.globalPolicy.get().storagePolicyId.get()), 0);
    work.libraryId = static_cast<int>(copy.library.get().libraryId.get());
    if (work.globalPolicyId != 0) {
        MMDebug debug;
        if (MMDataPathDB(debug).getDefaultLibraryForSP(work.globalPolicyId, work.libraryId, nullptr) != 0) {
            work.log("Error: Failed to get default datapath library of global policy [%d]",
                     work.globalPolicyId);
            work.refuseCode(kReadFailed);
            return Preparation::kRefused;
        }
    }

    // 8. The ZorozUdede's name, for a refusal text of the data path phase.
    char name[1024] = "";
    handler.m_external.getClientName(static_cast<int>(copy.zorozUdede.get().clientId.get()), name, nullptr,
                                     nullptr);
    work.zorozUdedeName = name;

    // 9. A policy with a NAS control host is managed by snapshots, unless it is a global policy, uses one,
    // or is of the kind without snapshots.
    const App::ControlHostReference& controlHost = request.controlHost.get();
    if (!(work.policyFlags & kGlobalPolicyKinds) && !(work.dedupeFlags & kDedupeGlobalPolicy) &&
        request.policyKind.get() != kStoragePolicyKindWithoutSnapshots && request.controlHost.isSet() &&
        (!controlHost.controlHostName.get().empty() || controlHost.controlHostId.get() != 0))
        work.policyFlags |= kPolicySnapshotManaged;
    return Preparation::kReady;
}

bool createPolicy(PolicyCreation& work) {
    EvArchMgrXML& handler = work.handler;
    App::CreateStoragePolicyReq& request = work.request;

    // 10. to 15.
    if (!handler.startTransaction()) return false;
    if (!fillPolicyArguments(work)) return false;

    // 16. The policy's row.
    const int rc = work.manager.createArchGroup(&work.policyArgs, &work.policyResult);
    switch (rc) {
        case 0:
            break;
        case 4:
            work.log("Invalid Incremental Storage Policy");
            return work.refuse(0x23000172, work.policyResult.errorText);
        case 7:
            work.log("Duplicate SP Name used");
            return work.refuse(0x2300021F, work.policyName);
        case 228:
            work.log("Invalid Log Storage Policy");
            return work.refuse(0x23000F5E, work.policyResult.errorText);
        default:
            // The answer's text is the same for every cause; the log says which (a read-only or full
            // database, a name too long, ...).
            work.log("Create Archive Group failed");
            work.log("Storage policy [%s] was not created: code [%d]: %s", work.policyName.c_str(), rc,
                     work.policyResult.errorText.c_str());
            return work.refuse(0x230000B8, work.policyName);
    }
    work.policyId = work.policyResult.archGroupId;

    // 17. The alert names the new policy; its creator gets the creator's rights on it.
    handler.m_alert.setStorPolicyId(work.policyId, work.policyName.c_str());
    handler.m_alert.setZoneraId(2, nullptr);
    if (!requestframe::grantCreatorRights(handler, kWorkerTag, work.security, work.policyId, work.policyName))
        return work.refuse(0x230000B8, work.policyName);

    // 18. The NAS control host, looked up by name when the request gives no id.
    if (request.controlHost.isSet() && request.controlHost.get().controlHostId.get() < 1) {
        const std::string hostName = request.controlHost.get().controlHostName.get();
        if (!hostName.empty()) {
            int hostId = 0;
            if (!handler.getDfmServerId(hostName, hostId)) {
                work.log("failed to get dfm id for dfmserver name %s", hostName.c_str());
                return work.refuse(0x230000B8, work.policyName);
            }
            request.controlHost.edit().controlHostId.set(hostId);
        }
    }
    if (request.controlHost.get().controlHostId.get() > 0 &&
        work.manager.setDFMControlHost(
            static_cast<int>(work.policyId), static_cast<int>(request.controlHost.get().controlHostId.get()),
            handler.m_tran, static_cast<int>(request.secondControlHost.get().controlHostId.get())) != 0) {
        work.log("Insert into ArchGroupControlHost error");
        return work.refuseWithText(0x230006EB, "Insert into ArchGroupControlHost error");
    }
    return true;
}

}  // namespace createpolicy

bool EvArchMgrXML::createArchiveGroup(App::CreateStoragePolicyReq*& request,
                                      App::CreateStoragePolicyResp*& response) {
    using namespace createpolicy;
    PolicyCreation work(*this, *request, *response);
    switch (prepareCreation(work)) {
        case Preparation::kRefused:
            return false;
        case Preparation::kScaleoutPool:
            return createScaleoutStoragepool(request, response);
        case Preparation::kReady:
            break;
    }
    return createPolicy(work) && createPrimaryCopy(work) && createRetentionRules(work) &&
           addDataPathsAndSnapshotCopy(work) && commitAndAnnounce(work);
}
