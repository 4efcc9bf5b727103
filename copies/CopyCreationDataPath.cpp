// Copy creation, after the retention: the data path the request names must be one of the new copy's
// candidates; it becomes the copy's failover candidate, and the data paths the request lists are added.
#include <cstdint>

#include "copies/CopyCreation.h"
#include "copies/CopyCreationBits.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "rules/DataPathParts.h"

namespace copies {

namespace {

constexpr int kNasDrivePool = 3;
constexpr int kCandidateType = 1;
// 1 | 0x8 gives 9, the candidate type used for a SILO copy in place of 1.
constexpr int kSiloCandidateType = kCandidateType | 0x8;
constexpr long long kNoDataPath = 0x2300068E;

}  // namespace

// For a copy that is not global, this checks that the data path named in the request is one of the
// copy's failover candidates. It then reads the drive pool, registers the failover candidate, adds
// the listed data paths, and requires the copy to end with at least one data path. Every failure
// sets or keeps an error and returns false.
bool CopyCreation::addFirstDataPath() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    // A copy of a global policy takes its data paths from that policy.
    if ((m_dedupeFlags & kGlobalDedupePolicyFlag) ||
        (m_extendedFlags & (kGlobalAuxCopyPolicyFlag | kGlobalStoragePolicyFlag)))
        return true;

    const int copyId = static_cast<int>(m_ret.copyId);
    const int candidateType = (m_copyFlags & kSiloCopyFlag) ? kSiloCandidateType : kCandidateType;
    const long long zorozUdedeId = copy.zorozUdede.get().clientId.get();
    const long long libraryId = copy.library.get().libraryId.get();
    const long long drivePoolId = copy.drivePool.get().drivePoolId.get();
    const long long spareGroupId = copy.spareMediaGroup.get().spareMediaGroupId.get();

    xj::List<App::DataPathProperties> candidates;
    EvMessageContainer reason;
    if (!h.getCopyFailoverCandidates_XML(static_cast<int>(h.m_userId), 0, m_policyId, copyId, 0, candidates,
                                         &reason)) {
        h.m_event.Error(kCreateCopyTag, "Failed to get datapath list for storage policy [%d] copy [%lu]",
                        m_policyId, static_cast<unsigned long>(copyId));
        // The cast through std::uint32_t keeps the message id in the range 0 to 0xFFFFFFFF, so an
        // id with its top bit set does not become a negative event id.
        setCatalogueError(h, static_cast<long long>(static_cast<std::uint32_t>(reason.GetMessageID())));
        return false;
    }
    // named is recomputed for each candidate, so after the loop it is true only when the break
    // fired. An empty candidate list leaves it false and the request is refused.
    bool named = false;
    for (const App::DataPathProperties& candidate : candidates.get()) {
        named = candidate.zorozUdede.get().clientId.get() == zorozUdedeId &&
                candidate.library.get().libraryId.get() == libraryId;
        // On a disk library the media agent and the library are enough to match; other libraries
        // must also match the spare group and the drive pool.
        if (m_libraryType != kDiskLibrary)
            named = named && candidate.spareGroup.get().spareGroupId.get() == spareGroupId &&
                    candidate.drivePool.get().drivePoolId.get() == drivePoolId;
        if (named) break;
    }
    if (!named) {
        h.m_event.Debug(kCreateCopyTag,
                        "Invalid or unsupported Data Path is given for storagePolicyId[%d] copyName[%s] "
                        "zorozUdedeId[%d] library [%d] drivePoolId[%d] SpareGroupId[%d].",
                        m_policyId, m_copyName.c_str(), static_cast<int>(zorozUdedeId),
                        static_cast<int>(libraryId), static_cast<int>(drivePoolId),
                        static_cast<int>(spareGroupId));
        setCatalogueError(h, 0x230007DF);
        return false;
    }

    const int poolId = static_cast<int>(m_args.drivePoolId);
    m_drivePoolInfo.setIsolationType(4);
    m_drivePoolInfo.setValues(poolId);
    // Any nonzero code, including no row found, fails the step with 0x5000002C.
    if (const int rc = getOneRow(&m_drivePoolInfo, false, -1, 0); rc != 0) {
        h.m_event.Debug(kCreateCopyTag, "Error retrieving Drive Pool info for Drive Pool %lu, error = %s",
                        static_cast<unsigned long>(poolId), m_drivePoolInfo.getErrorStr(rc));
        setCatalogueError(h, 0x5000002C);
        return false;
    }
    // A NAS drive pool is reached through its NDMP host, not the media agent the request names.
    const MMS2GetDrivePoolInfo_t& pool = *m_drivePoolInfo.getDataPtr();
    // For example, a pool of type 3 registers its o_ndmpHostClientId; any other pool type
    // registers the request's media agent id.
    const int failoverClient =
        pool.o_drivePoolType == kNasDrivePool ? pool.o_ndmpHostClientId : static_cast<int>(zorozUdedeId);
    int dataPathId = 0;
    // The candidate type is 1, or 9 for SILO. dataPathId is filled by the call but is not read
    // afterwards in this method.
    if (m_failover.addCFCandidate(copyId, poolId, failoverClient, candidateType,
                                  static_cast<int>(spareGroupId), copy.hardwareCompression.get() != 0,
                                  dataPathId, m_hardwareEncryption, h.m_tran) != 0) {
        h.m_event.Error(kCreateCopyTag, "add copy failover failed");
        // This error is set directly instead of through the catalogue, so its text is the fixed
        // English string.
        h.m_errorCode = 0x230006EB;
        h.m_errorText = "add copy failover failed";
        return false;
    }

    // An IBM VTL policy whose request lists no data paths gets a magnetic data path written into
    // copy.dataPaths, which the next call then adds.
    if ((m_policyFlags & kIbmVtlPolicyFlag) && !copy.dataPaths.isSet() &&
        !h.addMagDataPathForIBM(copyId, static_cast<int>(zorozUdedeId), copy.dataPaths))
        return false;
    // When this fails, the method returns false without setting an error of its own.
    if (!h.addOrModifyDataPaths(m_policyId, copyId, copy.dataPaths, false, false, 0)) return false;
    // The check runs in the handler's transaction, so it sees the rows written just above.
    if (rules::copyHasDataPath(copyId, h.m_tran)) return true;
    h.m_event.Error(kCreateCopyTag,
                    "The data path changes of the request leave copy [%s] without a data path.",
                    m_copyName.c_str());
    setCatalogueError(h, kNoDataPath);
    return false;
}

}  // namespace copies
