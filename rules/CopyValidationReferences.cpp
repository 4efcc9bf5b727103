// Rules 1 to 15 of the copy validation: deduplication age limit, SILO copies, references to library,
// ZorozUdede, drive pool and spare group, global aux copy and IBM i VTL policies, data paths, hidden
// libraries, deduplication ZorozUdedes, media refresh and picking data from running jobs.
#include <cstdarg>
#include <string>

#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMMountPath.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/support/EvExternal.h"
#include "managers/MMLibraryDB.h"
#include "managers/MMVolumeDB.h"
#include "managers/TWMMlibInfo.h"
#include "rules/CopyValidation.h"
#include "rules/CopyWordBits.h"

namespace rules {

namespace {

// Tag written with each line that log() sends to the handler's event log; refuseHiddenLibrary logs
// under its own tag instead.
const char* const kTag = "EvArchMgrXML::validateStoragePolicyCopyInfo";

using namespace bits;

// Library type value from getLibraryTypes that global aux copy policy copies refuse and
// deduplicated copies require.
constexpr int kDiskLibrary = 3;
// VTL type a library row must have for the copy of a policy that carries the VTL policy flag.
constexpr int kIbmVtl = 4;
// Bit of a library row's ExtendedAttributes that marks the library hidden.
constexpr int kHiddenLibrary = 0x2000000;
// copyType value of a selective copy, which cannot pick data from running jobs.
constexpr int kSelectiveCopy = 2;

// A reference names something that no lookup turned into an id: present, id 0 or less, a name.
template <class Entity>
bool unresolved(const xj::Object<Entity>& ref, long long id, const std::string& name) {
    // E.g. a set element with id 0 and name "Lib1" is unresolved. An unset element, one with a
    // positive id, or one with an empty name passes this test.
    return ref.isSet() && id <= 0 && !name.empty();
}

}  // namespace

// printf-style formatter that hands the va_list to EvFormatText and returns the text as a string;
// it builds the log lines below.
std::string fmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = EvFormatText(format, args);
    va_end(args);
    return line;
}

// Stores the flag words as unsigned bits and derives the copy's role once. A copy id of 0 or less
// marks a new copy. Any global-use bit makes the copy a dependent. Only a new, non-dependent copy
// must name its own library and ZorozUdede. E.g. copyId 0 with no global-use bits gives
// m_libraryRequired true. Later initializers read m_copyId, m_newCopy and m_globalPolicyDependent,
// so these members must stay declared before the ones computed from them.
CopyValidation::CopyValidation(EvArchMgrXML& handler, App::StoragePolicyCopyInfo& copy, int copyFlags,
                               long long extendedFlags, int dedupeFlags, int policyFlags, int encType,
                               int encKeyLen, int copyType, const ArchGroupCopy_t* row)
    : m_handler(handler),
      m_copy(copy),
      m_copyFlags(static_cast<std::uint32_t>(copyFlags)),
      m_extendedFlags(extendedFlags),
      m_dedupeFlags(static_cast<std::uint32_t>(dedupeFlags)),
      m_policyFlags(static_cast<std::uint32_t>(policyFlags)),
      m_encType(encType),
      m_encKeyLen(encKeyLen),
      m_copyType(copyType),
      m_row(row),
      m_copyId(static_cast<int>(copy.copy.get().copyId.get())),
      m_newCopy(m_copyId <= 0),
      m_globalPolicyDependent((m_dedupeFlags & kUsesGlobalDedupePolicy) ||
                              (extendedFlags & kUsesGlobalAuxCopyPolicy) ||
                              (extendedFlags & kUsesGlobalStoragePolicy)),
      m_libraryRequired(m_newCopy && !m_globalPolicyDependent),
      m_globalPolicyCopy((m_dedupeFlags & kGlobalDedupePolicyCopy) ||
                         (extendedFlags & kGlobalAuxCopyPolicyCopy) ||
                         (extendedFlags & kGlobalStoragePolicyCopy)) {}

// Passes the line through "%s" so that percent signs inside names are not read as format
// directives.
void CopyValidation::log(const std::string& line) { m_handler.m_event.Error(kTag, "%s", line.c_str()); }

// Logs the line, stores the message id as the handler's error code and returns false, so callers
// can return its result directly.
bool CopyValidation::refuseCodeOnly(long long messageId, const std::string& logLine) {
    log(logLine);
    m_handler.m_errorCode = messageId;
    return false;
}

// Reads the library's type through TWMMlibInfo. Returns true with `type` set, or refuses with
// 0x230000d3, passing the library's alias name. The subtype is read but not used.
bool CopyValidation::libraryType(int libraryId, const std::string& libraryName, int& type) {
    TWMMlibInfo library(libraryId, 1);
    LibrarySubType subType = 0;
    if (library.getLibraryTypes(type, subType) == 0) return true;
    return refuse(0x230000d3,
                  fmt("Failed to get type and subtype for library [%d : %s]", libraryId, libraryName.c_str()),
                  library.getLibAliasName());
}

// Used for each data path that is added or enabled, and for the copy's own library.
bool CopyValidation::isHiddenLibrary(int libraryId) {
    // A library that cannot be read counts as not hidden.
    MMDebug debug;
    MMLibrary_t library;
    MMLibraryDB(debug).getInfo(libraryId, library, nullptr);
    return (library.ExtendedAttributes & kHiddenLibrary) != 0;
}

// Sets the catalogue error 0x23000c10 with the library name, the same id that an unresolved
// library gets.
bool CopyValidation::refuseHiddenLibrary(const std::string& libraryName) {
    m_handler.m_event.Error("validateStoragePolicyCopyInfo",
                            "Error: The library given as input is a hidden library.");
    setCatalogueError(m_handler, 0x23000c10, libraryName);
    return false;
}

// Completes and validates one set of library, ZorozUdede, drive pool and spare group. When either
// the drive pool or the spare group id is 0, both are looked up from the library and ZorozUdede,
// and `filled` tells the caller to write them back. The handler then validates the whole set
// against this copy id and its dedupe flags.
bool CopyValidation::completeDataPath(DataPathRefs& refs, bool& filled) {
    filled = false;
    // Without a resolved library and ZorozUdede there is no data path to check, and the call
    // succeeds.
    if (refs.libraryId <= 0 || refs.zorozUdedeId <= 0) return true;
    // Only exactly 0 triggers the lookup; a negative id goes to validation as it is.
    if (refs.drivePoolId == 0 || refs.spareGroupId == 0) {
        int mediaTypeId = 0, recordingFormatId = 0, compression = 0;
        // The lookup overwrites both drivePoolId and spareGroupId even when only one was 0. The
        // media type, recording format and compression outputs are discarded.
        if (!m_handler.getDataPathInfo(refs.libraryId, refs.zorozUdedeId, "", 1, refs.drivePoolId,
                                       mediaTypeId, recordingFormatId, refs.spareGroupId, compression))
            return refuseCodeOnly(0x50000012,
                                  fmt("Error: Failed to get drivePoolId for library [%d] zorozUdede [%d].",
                                      refs.libraryId, refs.zorozUdedeId));
        filled = true;
    }
    if (!m_handler.validateDataPath(refs.libraryId, refs.zorozUdedeId, refs.drivePoolId, refs.spareGroupId,
                                    m_copyId, static_cast<int>(m_dedupeFlags)))
        return refuse(0x23000c09,
                      fmt("Invalid DataPath [Library[%d : %s] ZorozUdede[%d : %s] DrivePool[%d : %s] "
                          "SpareGroup[%d : %s]]",
                          refs.libraryId, refs.libraryName.c_str(), refs.zorozUdedeId,
                          refs.zorozUdedeName.c_str(), refs.drivePoolId, refs.drivePoolName.c_str(),
                          refs.spareGroupId, refs.spareGroupName.c_str()));
    return true;
}

// Runs three checks on the source copy before a new SILO copy is made, stopping at the first
// refusal. The source must have no other SILO copy. Its data paths must reach no mount path of
// type 7. No active dedupe store of the source may have volumes. Read errors in the last two
// checks refuse with 0x50000012.
bool CopyValidation::siloCopy() {
    const int source = static_cast<int>(m_copy.sourceCopy.get().copyId.get());
    ArchGroupCopy silos(nullptr);
    silos.setIsolationType(4);
    // "flags & bit = bit" matches copies with the SILO bit set, whatever their other bits.
    silos.setWhere("sourceCopyId = %d and flags & %d = %d", source, static_cast<int>(kSiloCopy),
                   static_cast<int>(kSiloCopy));
    // A read that fails counts as no SILO copy.
    if (getOneRow(&silos, false, -1, 0) == 0)
        return refuse(0x23000b2d,
                      fmt("Silo copy creation is not allowed when Silo Copy for the given source copy [%d] "
                          "is already present",
                          source));

    MMMountPath cloudPaths(nullptr);
    cloudPaths.setIsolationType(4);
    // Selects mount paths of type 7 that share master pool and library with a drive pool used by
    // any data path of the source copy.
    cloudPaths.setWhere(
        "MountPathId IN ( SELECT MP.MountPathId FROM MMDataPath D, MMDrivePool DRP, MMMasterPool P, "
        "MMMountPath MP\tWHERE  D.DrivePoolId = DRP.DrivePoolId AND DRP.MasterPoolId = "
        "P.MasterPoolId AND P.MasterPoolId = MP.MasterPoolId  AND P.LibraryId = MP.LibraryId AND "
        "MP.MountPathTypeId = 7 AND D.copyId = %d)",
        source);
    int code = 0;
    const long long count = cloudPaths.getRowsInTable(&code, false);
    if (code == 0 && count > 0)
        return refuseCodeOnly(0x230009db,
                              fmt("Silo copy creation is not allowed when source copy [%d] is having a "
                                  "cloud data path",
                                  source));
    // Code 100 passes like 0; any other code means the count cannot be used.
    if (code != 0 && code != 100)
        return refuseCodeOnly(0x50000012, fmt(" Error in getting result from MMMountPath Table [%d]", code));

    MMDebug debug;
    MMVolumeDB volumes(debug);
    bool hasVolume = false;
    // A nonzero return means the volume lookup failed; its error code goes into the log.
    if (volumes.getHasVolumeForActiveStoresOfCopy(source, hasVolume, nullptr) != 0)
        return refuseCodeOnly(0x50000012,
                              fmt("Error: Unable to get volume info for copy[%d] due to error[%d]", source,
                                  volumes.getErrorCode()));
    if (hasVolume)
        return refuseCodeOnly(0x230009cd,
                              fmt("Silo copy creation is not allowed when source copy is having an active "
                                  "Dedupe Store, Source Copy[%d].",
                                  source));
    return true;
}

// Walks every requested data path and edits it in place. For each path it checks that named
// references resolved, that an added or enabled library is not hidden, and the library type rules.
// It then completes and validates the path and writes back looked-up ids. The first failure stops
// the walk. removedOrDisabled is only ever set to true, so the caller must start it false.
bool CopyValidation::dataPathList(bool& removedOrDisabled) {
    for (App::DataPathProperties& path : m_copy.dataPaths.edit()) {
        const TwEntities::LibraryEntity& library = path.library.get();
        const std::string libraryName = library.libraryName.get();
        const int libraryId = static_cast<int>(library.libraryId.get());
        if (unresolved(path.library, libraryId, libraryName))
            return refuse(0x23000c10, fmt("Invalid library [%s]", libraryName.c_str()), libraryName);

        const App::DataPathOperationType& operation = path.operation.get();
        // Lets referencesAndDataPaths skip the hidden check of the copy's own library when any
        // path is removed or disabled.
        if (operation.remove.get() != 0 || operation.disable.get() != 0) removedOrDisabled = true;
        // Only an added or enabled path to a resolved library is tested for being hidden, so a
        // path to a hidden library can still be removed or disabled.
        if (libraryId > 0 && (operation.add.get() != 0 || operation.enable.get() != 0) &&
            isHiddenLibrary(libraryId))
            return refuseHiddenLibrary(libraryName);

        const std::string zorozUdedeName = path.zorozUdede.get().clientName.get();
        const std::string drivePoolName = path.drivePool.get().drivePoolName.get();
        const std::string spareGroupName = path.spareGroup.get().spareGroupName.get();
        if (unresolved(path.zorozUdede, path.zorozUdede.get().clientId.get(), zorozUdedeName))
            return refuse(0x23000c11, fmt("Invalid ZorozUdede [%s]", zorozUdedeName.c_str()), zorozUdedeName);
        if (unresolved(path.drivePool, path.drivePool.get().drivePoolId.get(), drivePoolName))
            return refuse(0x23000c0c, fmt("Invalid drive pool [%s]", drivePoolName.c_str()), drivePoolName);
        if (unresolved(path.spareGroup, path.spareGroup.get().spareGroupId.get(), spareGroupName))
            return refuse(0x23000c14, fmt("Invalid spare group [%s]", spareGroupName.c_str()),
                          spareGroupName);

        // Copies of global aux copy policies and deduplicated copies check every data path's library type,
        // whatever its id.
        int type = 0;
        if (m_extendedFlags & kGlobalAuxCopyPolicyCopy) {
            if (!libraryType(libraryId, libraryName, type)) return false;
            if (type == kDiskLibrary)
                return refuse(
                    0x23000c07,
                    fmt("Unsupported library [%s] for Global AuxCopy Policy. ", libraryName.c_str()),
                    libraryName);
        }
        // When both flag tests hold, libraryType runs a second time for the same library.
        if (m_dedupeFlags & (kDedupeOn | kGlobalDedupePolicyCopy)) {
            if (!libraryType(libraryId, libraryName, type)) return false;
            if (type != kDiskLibrary)
                return refuse(0x23000bff,
                              fmt("Unsupported library [%s] for Deduplication copy. Only Magnetic libraries "
                                  "supported for deduplicated copies.",
                                  libraryName.c_str()));
        }

        DataPathRefs refs{libraryId,
                          libraryName,
                          static_cast<int>(path.zorozUdede.get().clientId.get()),
                          zorozUdedeName,
                          static_cast<int>(path.drivePool.get().drivePoolId.get()),
                          drivePoolName,
                          static_cast<int>(path.spareGroup.get().spareGroupId.get()),
                          spareGroupName};
        bool filled = false;
        if (!completeDataPath(refs, filled)) return false;
        // Writes the looked-up ids back into the request, so it carries the ids that validation
        // accepted.
        if (filled) {
            path.drivePool.edit().drivePoolId.set(refs.drivePoolId);
            path.spareGroup.edit().spareGroupId.set(refs.spareGroupId);
        }

        // A dependent of a global policy can only add a data path that the global policy's primary copy has.
        if (operation.add.get() != 0 && m_copyId > 0 && m_globalPolicyDependent) {
            // Looks for a data path with this drive pool on the default copy of the global policy
            // mapped to this copy in archCopyToGlobalPolicy.
            MMDataPath parent(nullptr);
            parent.setIsolationType(4);
            parent.setWhere(
                "copyId IN (SELECT a.defaultCopy FROM archGroup a with(readuncommitted), "
                "archCopyToGlobalPolicy b with(readuncommitted) WHERE a.id = b.globalPolicyId AND b.copyId "
                "= %d) AND DrivePoolId = %d",
                m_copyId, refs.drivePoolId);
            int rc = getOneRow(&parent, false, -1, 0);
            // 100 means no such row. The refusal carries the ZorozUdede's client name and the
            // reason, and the reason is also the log line.
            if (rc == 100) {
                const char* const reason =
                    "Cannot add datapath to the copy as it does not exist in the parent "
                    "copy(Global Deduplication Policy)";
                char clientName[1024] = "";
                m_handler.m_external.getClientName(refs.zorozUdedeId, clientName, nullptr, nullptr);
                return refuse(0x2300065b, reason, clientName, reason);
            }
            // Any other nonzero code is a failed read and refuses with 0x23000ab1.
            if (rc != 0)
                return refuse(0x23000ab1, fmt(" Error in getting result from MMDataPath Table [%d]", rc));
        }
    }
    return true;
}

// Refuses picking data from running jobs in two cases. The first is when the checked copy has a
// data path whose drive pool type is not 10001. The second is when the copy is inline or
// selective.
bool CopyValidation::pickFromRunningJobs() {
    MMDataPath paths(nullptr);
    paths.setIsolationType(4);
    const int source = static_cast<int>(m_copy.sourceCopy.get().copyId.get());
    // Uses a set sourceCopy with a positive id, otherwise the policy's defaultCopy. E.g. with no
    // sourceCopy and storagePolicyId 12, the default copy of policy 12 is checked.
    if (m_copy.sourceCopy.isSet() && source > 0)
        paths.setWhere("copyId  = %d ", source);
    else
        paths.setWhere("copyId  = (SELECT defaultCopy from archGroup where id = %d) ",
                       static_cast<int>(m_copy.copy.get().storagePolicyId.get()));
    paths.setCatWhere(
        "AND",
        "EXISTS (SELECT 1 FROM MMDrivePool dp WHERE dp.drivePoolID = MMDataPath.drivePoolId AND "
        "drivePoolType <> 10001)");
    int rc = getOneRow(&paths, false, -1, 0);
    if (rc == 0)
        return refuse(
            0x23000f50,
            "'Pick data from running jobs' feature is not supported if source copy has tape data paths.");
    // A failed read is only logged, and the check goes on as if no such path exists.
    if (rc != 100) log(fmt(" Error in getting result from MMDataPath Table [%d]", rc));
    if ((m_copyFlags & kInlineCopy) || m_copyType == kSelectiveCopy)
        return refuse(
            0x23000ccc,
            "'Pick data from running jobs' feature is not supported for selective copy or Inline copy.");
    return true;
}

// Applies the rules in a fixed order and returns false at the first refusal. The order is: age
// limit, SILO checks, the copy's own references, global aux copy library type, VTL limits, the
// copy's own data path, the data path list, the hidden library check, dedupe ZorozUdedes, media
// refresh, and running jobs. The hidden check must follow the list because it needs
// removedOrDisabled.
bool CopyValidation::referencesAndDataPaths() {
    const App::DedupeStoreSettings& dedupe = m_copy.dedupeStore.get();
    const xj::Int64& ageLimit = dedupe.store.get().oldestEligibleObjArchiveTime;
    // A global dedupe dependent copy cannot set the age limit to any nonzero value.
    if (ageLimit.isSet() && ageLimit.get() != 0 && (m_dedupeFlags & kUsesGlobalDedupePolicy))
        return refuse(0x230000c1, "Failed to update copy as the given copy is a GDSP dependent copy.",
                      m_copy.copy.get().copyName.get());
    // E.g. 20 is refused with 20 as its argument. 0, values of 30 or more, and negative values
    // pass this test.
    if (ageLimit.get() >= 1 && ageLimit.get() <= 29) {
        const int days = static_cast<int>(ageLimit.get());
        return refuse(
            0x23000daa,
            fmt("The value specified [%d] for 'Do not deduplicate against objects older than' property "
                "should be greater than 30.",
                days),
            days);
    }

    // Only a new copy with the SILO bit runs the SILO checks; an update of an existing copy skips
    // them.
    if (m_newCopy && (m_copyFlags & kSiloCopy) && !siloCopy()) return false;

    const TwEntities::LibraryEntity& library = m_copy.library.get();
    const int libraryId = static_cast<int>(library.libraryId.get());
    const std::string libraryName = library.libraryName.get();
    // Beyond the unresolved test, a new copy that depends on no global policy must name a library
    // with id 1 or more. It is refused even when no name is given.
    if (unresolved(m_copy.library, libraryId, libraryName) ||
        (m_libraryRequired && (!m_copy.library.isSet() || libraryId < 1)))
        return refuse(0x23000c10, fmt("Invalid library [%s]", libraryName.c_str()), libraryName);
    const TwEntities::ZorozUdedeEntity& zorozUdede = m_copy.zorozUdede.get();
    const std::string zorozUdedeName = zorozUdede.clientName.get();
    if (unresolved(m_copy.zorozUdede, zorozUdede.clientId.get(), zorozUdedeName) ||
        (m_libraryRequired && (!m_copy.zorozUdede.isSet() || zorozUdede.clientId.get() < 1)))
        return refuse(0x23000c11, fmt("Invalid ZorozUdede [%s]", zorozUdedeName.c_str()), zorozUdedeName);
    const std::string drivePoolName = m_copy.drivePool.get().drivePoolName.get();
    if (unresolved(m_copy.drivePool, m_copy.drivePool.get().drivePoolId.get(), drivePoolName))
        return refuse(0x23000c0c, fmt("Invalid drive pool [%s]", drivePoolName.c_str()), drivePoolName);
    const std::string spareGroupName = m_copy.spareMediaGroup.get().spareMediaGroupName.get();
    if (unresolved(m_copy.spareMediaGroup, m_copy.spareMediaGroup.get().spareMediaGroupId.get(),
                   spareGroupName))
        return refuse(0x23000c14, fmt("Invalid spare group [%s]", spareGroupName.c_str()), spareGroupName);

    // Unlike in the data path list, the copy's own library is type-checked only when its id is
    // positive.
    if ((m_extendedFlags & kGlobalAuxCopyPolicyCopy) && libraryId > 0) {
        int type = 0;
        if (!libraryType(libraryId, libraryName, type)) return false;
        if (type == kDiskLibrary)
            return refuse(0x23000c07,
                          fmt("Unsupported library [%s] for Global AuxCopy Policy", libraryName.c_str()),
                          libraryName);
    }

    if (m_policyFlags & kIbmVtlPolicy) {
        const xj::Int64& multiplexing = m_copy.mediaSettings.get().multiplexingFactor;
        if (multiplexing.isSet() && multiplexing.get() != 0)
            return refuse(
                0x23000f60,
                "Creating secondary copies with multiplexing is not allowed for IBM i VTL storage policy.");
        if (m_copy.library.isSet() && libraryId > 0) {
            // A library that cannot be read has no VTL type and is refused.
            MMDebug debug;
            MMLibrary_t row;
            MMLibraryDB(debug).getInfo(libraryId, row, nullptr);
            if (row.VTLType != kIbmVtl)
                return refuse(
                    0x23000f5f,
                    "Secondary copy for an IBM i VTL storage policy should have an IBM VTL data path.");
        }
    }

    // The copy's own data path is completed and validated before the list, so a failure here
    // refuses before any list entry is checked.
    DataPathRefs own{libraryId,
                     libraryName,
                     static_cast<int>(zorozUdede.clientId.get()),
                     zorozUdedeName,
                     static_cast<int>(m_copy.drivePool.get().drivePoolId.get()),
                     drivePoolName,
                     static_cast<int>(m_copy.spareMediaGroup.get().spareMediaGroupId.get()),
                     spareGroupName};
    bool filled = false;
    if (!completeDataPath(own, filled)) return false;
    if (filled) {
        m_copy.drivePool.edit().drivePoolId.set(own.drivePoolId);
        m_copy.spareMediaGroup.edit().spareMediaGroupId.set(own.spareGroupId);
    }

    bool removedOrDisabled = false;
    if (!dataPathList(removedOrDisabled)) return false;

    // Skipped when any data path is removed or disabled, which is why it runs after dataPathList.
    if (libraryId > 0 && !removedOrDisabled && isHiddenLibrary(libraryId))
        return refuseHiddenLibrary(libraryName);

    // Only the names of the dedupe store ZorozUdedes are checked here; their ids are not validated
    // further.
    if (m_copy.dedupeStore.isSet() && dedupe.zorozUdedes.isSet()) {
        for (const App::AppSIDBMAInfo& host : dedupe.zorozUdedes.get()) {
            const std::string name = host.zorozUdede.get().clientName.get();
            if (unresolved(host.zorozUdede, host.zorozUdede.get().clientId.get(), name))
                return refuse(0x23000c11, fmt("Invalid ZorozUdede [%s]", name.c_str()), name);
        }
    }

    if ((m_extendedFlags & kUsesGlobalAuxCopyPolicy) && (m_copyFlags & kMediaRefresh))
        return refuse(
            0x23000c05,
            "Media Refresh is not supported for Storage Policy Copy which uses Global AuxCopy Policy.");

    // Runs last, so its database read happens only after every other rule has passed.
    if ((m_extendedFlags & kPickFromRunningJobs) && !pickFromRunningJobs()) return false;
    return true;
}

}  // namespace rules
