// The create-storage-policy request: refuses a name that is taken (or exports the existing policy of that
// name), tests the user's right to create the policy on what it will use, prepares the library of the
// primary copy, and hands the request to the creation worker. The response is written in every case but a
// request text that does not parse.
#include "policies/CreateStoragePolicy.h"

#include <set>
#include <string>
#include <vector>

#include "Db/Tbl/archGroup.h"
#include "core/EvArchMgrXML.h"
#include "core/PermissionTest.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/support/ChangeAlert.h"
#include "host/clients/TWClient.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "host/services/DBOperationNames.h"
#include "host/settings/TWPlatformInfo.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMACMediaConfig.h"

namespace createpolicy {

namespace {

constexpr long long kNameTaken = 0x2300021f;
constexpr long long kExportPolicyNotFound = 0x230004d6;
constexpr long long kExportNotWritten = 0x23000c82;
constexpr long long kExportNoPath = 0x23000c83;
constexpr long long kPermissionDenied = 0x230006ed;
constexpr char kElevenTabs[] = "\t\t\t\t\t\t\t\t\t\t\t";

void logZorozUdedeReasons(EvArchMgrXML& handler, const char* lead, const std::string& zorozUdedeName) {
    handler.m_event.Debug(
        kTag,
        "%sPossible Reasons : 1) User does not have Create Storage Policy Permission to the "
        "ZorozUdede, %s2) Config param not enabled (Provide user with ZorozUdede management "
        "rights additional capabilities for libraries, data paths, and storage policies),%s3) "
        "If config param enabled, User does not have ZorozUdede Management Permission to the "
        "ZorozUdede. ZorozUdede : %s",
        lead, kElevenTabs, kElevenTabs, zorozUdedeName.c_str());
}

// A ZorozUdede the new policy will write through, with the name the refusal reasons show.
struct UsedZorozUdede {
    long long id;
    std::string name;
};

// The ZorozUdedes of a policy that is not a scale-out pool and uses no global policy: the copy's own, and
// those of the storage entries its library will be configured on.
std::vector<UsedZorozUdede> zorozUdedesOf(const App::CreateStoragePolicyReq& request) {
    std::vector<UsedZorozUdede> used;
    std::set<long long> seen;
    const TwEntities::ZorozUdedeEntity& own = request.primaryCopy.get().zorozUdede.get();
    if (own.clientId.get() > 0 && seen.insert(own.clientId.get()).second)
        used.push_back({own.clientId.get(), own.clientName.get()});
    for (const App::Storage& entry : request.storage.get()) {
        const TwEntities::ZorozUdedeEntity& agent = entry.zorozUdede.get();
        if (seen.insert(agent.clientId.get()).second)
            used.push_back({agent.clientId.get(), agent.clientName.get()});
    }
    return used;
}

// The policy does not exist yet: right 225 is tested on what it will use. A copy that names nothing to use
// still needs the right, held without an entity.
bool mayCreatePolicy(EvArchMgrXML& handler, const App::CreateStoragePolicyReq& request, std::string& reason) {
    const App::StoragePolicyCopyInfo& copy = request.primaryCopy.get();
    const auto user = static_cast<unsigned int>(handler.m_userId);
    if (copy.extendedFlags.get().useGlobalStoragePolicy.get() == 1 ||
        copy.dedupeFlags.get().useGlobalDedupePolicy.get() == 1) {
        EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
        bool allowed = false;
        security.hasPermissionForUserOnEntity(allowed, kCreatePolicyRight, user,
                                              TwEntities::kStoragePolicyEntity,
                                              copy.globalPolicy.get().storagePolicyId.get());
        if (allowed) return true;
        reason = security.getUTF8ErrorMessage();
        handler.m_event.Debug(kTag,
                              "Possible Reasons : User does not have Create Storage Policy Permission to the "
                              "Global Policy[%s].",
                              copy.globalPolicy.get().storagePolicyName.get().c_str());
        return false;
    }
    std::vector<UsedZorozUdede> used;
    if (copy.policyFlags.get().scaleoutPool.get() == 1) {
        for (const App::Storage& entry : request.storage.get())
            used.push_back({entry.zorozUdede.get().clientId.get(), entry.zorozUdede.get().clientName.get()});
    } else {
        used = zorozUdedesOf(request);
    }
    if (used.empty()) {
        EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
        bool allowed = false;
        security.hasPermissionWithoutAssociation(allowed, user, kCreatePolicyRight);
        if (!allowed) reason = security.getUTF8ErrorMessage();
        return allowed;
    }
    for (const UsedZorozUdede& agent : used) {
        if (mayUseZorozUdede(handler, kCreatePolicyRight, agent.id, reason)) continue;
        logZorozUdedeReasons(handler, "", agent.name);
        return false;
    }
    return true;
}

bool qualifies(const App::DataPathProperties& candidate, const App::StoragePolicyCopyInfo& copy) {
    const long long drivePool = copy.drivePool.get().drivePoolId.get();
    const long long spareGroup = copy.spareMediaGroup.get().spareMediaGroupId.get();
    return candidate.library.get().libraryId.get() == copy.library.get().libraryId.get() &&
           (drivePool < 1 || candidate.drivePool.get().drivePoolId.get() != drivePool) &&
           (spareGroup < 1 || candidate.spareGroup.get().spareGroupId.get() != spareGroup);
}

// A global policy on a library without a ZorozUdede writes through every data path of that library the
// user may use: the last becomes the copy's default data path, the others its data paths.
bool addCandidateDataPaths(EvArchMgrXML& handler, App::StoragePolicyCopyInfo& copy,
                           const std::string& policyName) {
    xj::List<App::DataPathProperties> candidates;
    EvMessageContainer reason;
    if (!handler.getCopyFailoverCandidates_XML(static_cast<int>(handler.m_userId), 0, 0, 0, 0, candidates,
                                               &reason)) {
        handler.m_event.Error(kTag, "Failed to get datapath list for storage policy [%s]",
                              policyName.c_str());
        handler.m_errorCode = reason.GetMessageID();
        return false;
    }
    std::vector<App::DataPathProperties> kept;
    for (App::DataPathProperties& candidate : candidates.edit()) {
        if (!qualifies(candidate, copy)) continue;
        std::string refusal;
        if (!mayUseZorozUdede(handler, kCreatePolicyRight, candidate.zorozUdede.get().clientId.get(),
                              refusal)) {
            logZorozUdedeReasons(handler, "Skipping to add ZorozUdede as datapath. ",
                                 candidate.zorozUdede.get().clientName.get());
            continue;
        }
        handler.m_event.DebugLvl(
            6, kTag,
            "Adding datapath to StoragePool [%s]: Library[%d] ZorozUdede[%d] DrivePool[%d] "
            "SpareGroup[%d].",
            policyName.c_str(), static_cast<int>(candidate.library.get().libraryId.get()),
            static_cast<int>(candidate.zorozUdede.get().clientId.get()),
            static_cast<int>(candidate.drivePool.get().drivePoolId.get()),
            static_cast<int>(candidate.spareGroup.get().spareGroupId.get()));
        candidate.operation.edit().add.set(1);
        kept.push_back(std::move(candidate));
    }
    if (!kept.empty()) {
        const App::DataPathProperties& last = kept.back();
        copy.zorozUdede.edit().clientId.set(last.zorozUdede.get().clientId.get());
        copy.drivePool.edit().drivePoolId.set(last.drivePool.get().drivePoolId.get());
        copy.spareMediaGroup.edit().spareMediaGroupId.set(last.spareGroup.get().spareGroupId.get());
        kept.pop_back();
    }
    if (!kept.empty()) copy.dataPaths.edit() = std::move(kept);
    return true;
}

// Writes the existing policy of the request's name as duplicate XML; nothing is created.
bool exportExistingPolicy(EvArchMgrXML& handler, App::CreateStoragePolicyReq& request,
                          const std::string& policyName, int policyId, int defaultCopy,
                          App::CreateStoragePolicyResp& response, std::string& xml) {
    auto refuse = [&](const char* line, long long code) {
        handler.m_event.Error(kTag, line, policyName.c_str());
        // A refused view right stands as the refusal it is.
        if (handler.m_errorCode != kPermissionDenied) requestframe::setError(handler, code);
        handler.dumpCreateArchiveGroupResp(response, xml);
        return false;
    };
    if (policyId == 0 || defaultCopy == 0)
        return refuse("Failed to get storage policy properties.", kExportPolicyNotFound);
    if (!request.exportPath.isSet())
        return refuse("Failed to generate the XML for storage policy %s .", kExportNoPath);
    std::string path = request.exportPath.get();
    if (!handler.generateDuplicateXML(policyId, defaultCopy, path, true))
        return refuse("Failed to generate the XML for storage policy %s .", kExportNotWritten);
    TwEntities::StoragePolicyCopyEntity& exported = response.primaryCopy.edit();
    exported.copyName.set("Primary");
    exported.storagePolicyName.set(policyName);
    handler.dumpCreateArchiveGroupResp(response, xml);
    return true;
}

// Whether a policy of the name exists now: a failed request whose policy was committed keeps its library.
bool policyExists(const std::string& policyName) {
    ArchGroup policies(nullptr);
    policies.setIsolationType(4);
    policies.setWhere("name = '%s' ", policyName.c_str());
    return getOneRow(&policies, false, -1, 0) == 0;
}

}  // namespace

bool mayUseZorozUdede(EvArchMgrXML& handler, int right, long long zorozUdedeId, std::string& reason) {
    EvSecurityNew security(nullptr, static_cast<int>(handler.m_localeId));
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, right, static_cast<unsigned int>(handler.m_userId),
                                          TwEntities::kMediaAgentEntity, zorozUdedeId);
    if (!allowed && handler.doMACheck()) {
        EvSecurityCheck rights(handler.m_localeId);
        allowed = rights.canManageZorozUdede(static_cast<unsigned long long>(handler.m_userId),
                                             static_cast<unsigned long long>(handler.m_zoneraId),
                                             static_cast<unsigned long long>(zorozUdedeId));
    }
    reason = allowed ? std::string() : security.getUTF8ErrorMessage();
    return allowed;
}

void refuseCreate(EvArchMgrXML& handler, const std::string& policyName, const std::string& reason,
                  App::CreateStoragePolicyResp& response, std::string& xml) {
    handler.m_event.Error(kTag, "%s", reason.c_str());
    const std::string text =
        permissionRefusalText(getDBOperationName(requestframe::kCreateOperation), policyName.c_str(), reason);
    handler.m_errorCode = kCreateRefused;
    handler.m_errorText = text;
    handler.dumpCreateArchiveGroupResp(response, xml);
    // After the response, so that the alert never goes with work the response undoes.
    if (sendRefusalAlert(handler.m_alert, text) != 0)
        handler.m_event.Error(kTag, "The refusal alert could not be sent.");
}

}  // namespace createpolicy

bool EvArchMgrXML::onMsgCreateArchiveGroup(std::string& xml) {
    using namespace createpolicy;

    // 1. The request; a text that does not parse is not answered.
    App::CreateStoragePolicyReq request;
    if (!requestframe::readRequest(*this, kTag, xml, request)) return false;
    App::CreateStoragePolicyResp response;

    // 2. and 3. Header, the change alert and the policy name.
    requestframe::readHeader(*this, request.header);
    if (!requestNumbersFit(*this, kTag, request)) {
        dumpCreateArchiveGroupResp(response, xml);
        return false;
    }
    startChangeAlert(m_alert, m_userId);
    const std::string policyName = request.storagePolicyName.get();

    // 5. before 4: the ZorozUdede's host name is looked up in the request's zonera.
    m_zoneraId = requestframe::zoneraOf(request.zonera);
    m_alert.setZoneraId(m_zoneraId, nullptr);
    m_alert.setStorPolicyId(0, nullptr);

    // 4. The network host name of the primary copy's ZorozUdede; a failed lookup keeps the name given.
    App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();
    if (copy.zorozUdede.get().clientId.get() > 0) {
        std::string hostName;
        if (TWClient(m_zoneraId, copy.zorozUdede.get().clientId.get())
                .getNetworkHostname(hostName, nullptr) == 0)
            copy.zorozUdede.edit().clientName.set(hostName);
    }

    // 6. The name must be free, unless the request exports the policy of that name.
    const bool exportPolicy = request.exportPolicy.get() != 0;
    int existingId = 0, existingDefaultCopy = 0;
    {
        ArchGroup policies(nullptr);
        policies.setIsolationType(4);
        policies.setWhere("name = '%s' ", policyName.c_str());
        if (getOneRow(&policies, false, -1, 0) == 0) {
            if (!exportPolicy) {
                m_event.Error(
                    kTag,
                    "Failed to create the Storage Policy [%s]. A Storage Policy with the same name already "
                    "exists.",
                    policyName.c_str());
                requestframe::setError(*this, kNameTaken, policyName);
                dumpCreateArchiveGroupResp(response, xml);
                return false;
            }
            existingId = policies.getDataPtr()->id;
            existingDefaultCopy = policies.getDataPtr()->defaultCopy;
        }
    }

    // 7. Export instead of create.
    if (exportPolicy)
        return exportExistingPolicy(*this, request, policyName, existingId, existingDefaultCopy, response,
                                    xml);

    // 8. The right to create the policy on what it will use; the primary copy it makes is no copy yet.
    if (std::string reason; !mayCreatePolicy(*this, request, reason) ||
                            !requestframe::newCopyNamesNoCopy(copy.copy.get().copyId.get(), reason)) {
        refuseCreate(*this, policyName, reason, response, xml);
        return false;
    }

    // 9. The ZorozUdede configuration service, for the library and for removing it again.
    TWMACMediaConfig config;
    config.SetLocale(m_localeId);
    if (config.Initialize(TWPI_Focus::getFocus()) != 1) {
        std::string error;
        config.GetLastError(error);
        m_event.Error(kTag, "TWMACMediaConfig::Initialize returns error: %s", error.c_str());
        m_errorCode = kCreateRefused;
        m_errorText = error;
        dumpCreateArchiveGroupResp(response, xml);
        return false;
    }

    // 10. The primary copy's library, unless a global policy or the scale-out pool provides the storage.
    PreparedLibrary library;
    bool prepared = true;
    const bool providedElsewhere = copy.dedupeFlags.get().useGlobalDedupePolicy.get() == 1 ||
                                   copy.extendedFlags.get().useGlobalAuxCopyPolicy.get() == 1 ||
                                   copy.extendedFlags.get().useGlobalStoragePolicy.get() == 1 ||
                                   copy.policyFlags.get().scaleoutPool.get() == 1;
    if (!providedElsewhere) {
        const App::StoragePolicyFlags& flags = copy.policyFlags.get();
        if (request.storage.isSet()) {
            const LibraryOutcome outcome =
                prepareAutomaticLibrary(*this, request, policyName, config, library, response, xml);
            if (outcome == LibraryOutcome::kRefused) return false;
            prepared = outcome == LibraryOutcome::kDone;
        } else if (copy.library.get().libraryId.get() >= 1 && copy.zorozUdede.get().clientId.get() < 1 &&
                   (flags.flag9.get() == 1 || flags.flag15.get() == 1 ||
                    flags.globalStoragePolicy.get() == 1) &&
                   !addCandidateDataPaths(*this, copy, policyName)) {
            dumpCreateArchiveGroupResp(response, xml);
            return false;
        }
    }

    // 11. The worker creates the policy; a library of several ZorozUdedes shares its mount paths with all.
    App::CreateStoragePolicyReq* requestPtr = &request;
    App::CreateStoragePolicyResp* responsePtr = &response;
    if (prepared && createArchiveGroup(requestPtr, responsePtr)) {
        if (library.created && request.storage.get().size() > 1) {
            ArchiveManagerKH manager(nullptr);
            int errorNumber = 0;
            std::string errorText, nameText;
            ClientGroupShareChanges changes;
            if (manager.ShareZorozUdedesInStoragePool(
                    0, 0, 0, std::string(), m_localeId, static_cast<int>(m_userId), false, errorNumber,
                    errorText, nameText, changes, nullptr, std::string(), library.libraryId) != 1)
                m_event.Error(kTag,
                              "Warning: Failed to share mount paths with all ZorozUdedes. Error: %d : %s",
                              errorNumber, errorText.c_str());
        }
        dumpCreateArchiveGroupResp(response, xml);
        return true;
    }

    // 12. The response rolls back what was not committed; a library made for a policy that then does not
    // exist goes again, with its cloud storage.
    dumpCreateArchiveGroupResp(response, xml);
    if (library.created || !library.containers.empty()) {
        if (policyExists(policyName))
            m_event.Error(kTag, "Storage policy [%s] exists after the failure; its library [%d] stays.",
                          policyName.c_str(), library.libraryId);
        else
            removeUnusedLibrary(*this, config, library);
    }
    return false;
}
