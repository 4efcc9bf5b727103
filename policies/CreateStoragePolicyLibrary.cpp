// The storage a create request brings becomes one library for the new policy: the first storage entry
// creates it, named after the policy, every further entry extends it; cloud entries are provisioned first.
// The first entry's ZorozUdede becomes the primary copy's default data path and each further one a data
// path of the copy, so that the worker creates the copy on the new library.
#include <string.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Db/Tbl/MMLibrary.h"
#include "core/ChangeRecord.h"
#include "core/support/AuditParams.h"
#include "host/log/MMDebug.h"
#include "host/security/EvSecurityCheck.h"
#include "managers/AMLumora.h"
#include "managers/ArchBaseError.h"
#include "managers/MMMiscDB.h"
#include "managers/MMMountPathDB.h"
#include "managers/TWMACMediaConfig.h"
#include "policies/CreateStoragePolicy.h"

namespace createpolicy {

namespace {

constexpr int kCloudStorage = 400;
constexpr long long kVersionUnreadable = 0x23000ab1;
constexpr long long kVersionTooOld = 0x3e000457;
constexpr int kLibraryCreatedAudit = 0x54000245;
constexpr char kTenTabs[] = "\t\t\t\t\t\t\t\t\t\t";

// A plain password for the time it is needed; wiped when it goes.
struct PlainSecret {
    std::string text;
    ~PlainSecret() { explicit_bzero(text.data(), text.size()); }
};

// Moves the password out of the request, whose copy is wiped.
void takePassword(xj::Bytes& field, PlainSecret& password) {
    password.text = field.get();
    // The field's own buffer: the request is ours and nothing reads the password from it again.
    std::string& stored = const_cast<std::string&>(field.get());
    explicit_bzero(stored.data(), stored.size());
    field.clear();
}

LibraryOutcome fail(EvArchMgrXML& handler, std::string text) {
    handler.m_errorCode = kCreateRefused;
    handler.m_errorText = std::move(text);
    return LibraryOutcome::kFailed;
}

// The ZorozUdedes whose right 8 the library needs: the primary copy's, whatever its id, and every storage
// entry's, since the library is configured on each of them.
std::vector<long long> libraryZorozUdedes(const App::CreateStoragePolicyReq& request) {
    std::vector<long long> ids{request.primaryCopy.get().zorozUdede.get().clientId.get()};
    std::set<long long> seen(ids.begin(), ids.end());
    for (const App::Storage& entry : request.storage.get())
        if (seen.insert(entry.zorozUdede.get().clientId.get()).second)
            ids.push_back(entry.zorozUdede.get().clientId.get());
    return ids;
}

// The library's name: the policy's, or with the time appended when a library of that name exists.
bool chooseLibraryName(EvArchMgrXML& handler, const std::string& policyName, std::string& libraryName) {
    MMLibrary libraries(nullptr);
    libraries.setIsolationType(4);
    libraries.setWhere("AliasName = '%s'", policyName.c_str());
    const int rc = getOneRow(&libraries, false, -1, 0);
    if (rc != 0 && rc != 100) {
        const std::string error = libraries.getErrorStr(rc);
        handler.m_event.Error(kTag, "Failed to check library name exists or not. Error - %s", error.c_str());
        fail(handler, error);
        return false;
    }
    libraryName = policyName;
    if (rc == 0) {
        handler.m_event.Debug(kTag, "Library name already exists, adding unix time stamp...");
        libraryName += "_" + std::to_string(static_cast<long long>(std::time(nullptr)));
    }
    return true;
}

// Cloud storage needs a ZorozUdede of version 16.20 or later; then it is provisioned for the entry.
bool provisionCloudStorage(EvArchMgrXML& handler, App::Storage& entry, PreparedLibrary& library,
                           App::LumoraStorageContainer& container) {
    MMDebug debug;
    MMMiscDB misc(debug);
    int major = 0, minor = 0;
    if (misc.getMAVersionInfo(static_cast<int>(entry.zorozUdede.get().clientId.get()), major, minor) != 0) {
        handler.m_errorCode = kVersionUnreadable;
        handler.m_event.Error(kTag, "Error: Failed to check ZorozUdede version. ErrorCode[%d]",
                              misc.getErrorCode());
        return false;
    }
    if (major < 16 || (major == 16 && minor < 20)) {
        handler.m_errorCode = kVersionTooOld;
        handler.m_event.Error(
            kTag, "Error: Unsupported ZorozUdede version [%d.%d]. Minimum version required is [11.20]", major,
            minor);
        return false;
    }
    AMLumora lumora;
    if (const int rc = lumora.provisionStorage(entry, container)) {
        char text[1024] = "";
        ArchBaseError().getEventText(rc, text, sizeof text, static_cast<int>(handler.m_localeId));
        handler.m_errorCode = rc;
        handler.m_errorText = text;
        handler.m_event.Error(kTag, "Error: Failed to provision lumora storage. ErrorCode[%d]", rc);
        return false;
    }
    library.containers.push_back(container);
    return true;
}

// Gives back the storage provisioned for the entry at hand, which no library holds.
void giveBackCloudStorage(PreparedLibrary& library, const App::LumoraStorageContainer& container) {
    AMLumora().deleteStorage(container);
    std::erase_if(library.containers, [&](const App::LumoraStorageContainer& kept) {
        return kept.containerId.get() == container.containerId.get();
    });
}

// False, with the handler's error set, when the record cannot be written: the library then goes again.
bool auditLibraryCreated(EvArchMgrXML& handler, const PreparedLibrary& library, const App::Storage& entry) {
    VuZezAudit audit(nullptr);
    EvMessageContainer message;
    audit.setGUIAuditOperation(kLibraryCreatedAudit, static_cast<std::int32_t>(handler.m_userId));
    addAuditParam(audit, message, 0x550000bf, library.libraryName.c_str());
    addAuditParam(audit, message, 0x550000c3, entry.zorozUdede.get().clientName.get().c_str());
    addAuditParam(audit, message, 0x5500018b, library.libraryName.c_str(), entry.mountPath.get().c_str());
    addAuditParam(audit, message, 0x550006db, entry.savedCredential.get().credentialName.get().c_str());
    return changeRecordWritten(handler, audit.guiAudit(0), kTag);
}

// The first configured ZorozUdede is the copy's default data path, every further one a data path to add.
void addDataPath(App::StoragePolicyCopyInfo& copy, const PreparedLibrary& library, const App::Storage& entry,
                 bool& primaryAssigned) {
    if (!primaryAssigned) {
        TwEntities::LibraryEntity& target = copy.library.edit();
        target.libraryId.set(library.libraryId);
        target.libraryName.set(library.libraryName);
        copy.zorozUdede.set(entry.zorozUdede.get());
        primaryAssigned = true;
        return;
    }
    App::DataPathProperties& path = copy.dataPaths.add();
    path.operation.edit().add.set(1);
    path.library.edit().libraryId.set(library.libraryId);
    path.library.edit().libraryName.set(library.libraryName);
    path.zorozUdede.set(entry.zorozUdede.get());
}

// Every mount path of the library, those of earlier entries included, gets the entry's distributed-storage
// value.
bool setDistributedStorage(EvArchMgrXML& handler, const PreparedLibrary& library, int value) {
    MMDebug debug;
    MMMountPathDB mountPaths(debug);
    std::vector<MMMountPath_t> paths;
    int count = 0;
    if (mountPaths.getListForLibrary(library.libraryId, paths, count, nullptr) != 0) {
        handler.m_event.Error(kTag, "Error: Failed to get mountpaths for library[%d]", library.libraryId);
        fail(handler, "Failed to get mountpaths for library");
        return false;
    }
    MMMiscDB misc(debug);
    for (const MMMountPath_t& path : paths) {
        if (misc.setDistributedStorageForMountPath(path.MountPathId, value) != 0) {
            handler.m_event.Error(kTag, "Error: Failed to set distributedStorage[%d] for mountPath[%d]",
                                  value, path.MountPathId);
            fail(handler, "Failed to set distributedStorage info for mountpath");
            return false;
        }
    }
    return true;
}

}  // namespace

LibraryOutcome prepareAutomaticLibrary(EvArchMgrXML& handler, App::CreateStoragePolicyReq& request,
                                       const std::string& policyName, TWMACMediaConfig& config,
                                       PreparedLibrary& library, App::CreateStoragePolicyResp& response,
                                       std::string& xml) {
    App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();

    // 1. Library management right on the ZorozUdedes the library is configured on.
    for (const long long zorozUdede : libraryZorozUdedes(request)) {
        std::string reason;
        if (mayUseZorozUdede(handler, kLibraryRight, zorozUdede, reason)) continue;
        handler.m_event.Debug(kTag,
                              "Possible Reasons : 1) User does not have Library Management Permission to the "
                              "ZorozUdede, %s2) Config param not enabled (Provide user with ZorozUdede "
                              "management rights additional capabilities for libraries, data paths, and "
                              "storage policies),%s3) If config param enabled, User does not have ZorozUdede "
                              "Management Permission to the ZorozUdede.",
                              kTenTabs, kTenTabs);
        refuseCreate(handler, policyName, reason, response, xml);
        return LibraryOutcome::kRefused;
    }

    // 2. and 3. Mount path mode and the library's name.
    std::string mountPathMode;
    if (copy.detectMountPath.get() != 0) {
        handler.m_event.Debug(kTag, "Auto detect mount path specified");
        mountPathMode = "TWDiskFolder";
    }
    library.libraryName = policyName;
    if (!chooseLibraryName(handler, policyName, library.libraryName)) return LibraryOutcome::kFailed;

    // 4. Each storage entry in turn.
    std::string outText;
    int firstInOut = -1;
    bool primaryAssigned = false;
    for (App::Storage& entry : request.storage.edit()) {
        const int storageType = static_cast<int>(entry.storageType.get());
        App::LumoraStorageContainer container;
        int cloudValue = 0;
        if (storageType == kCloudStorage) {
            if (!provisionCloudStorage(handler, entry, library, container)) return LibraryOutcome::kFailed;
            cloudValue = static_cast<int>(entry.cloudValue.get());
        }

        PlainSecret password;
        std::string userName;
        if (entry.credentials.isSet()) {
            userName = entry.credentials.get().userName.get();
            takePassword(entry.credentials.edit().password, password);
            if (entry.userNameSuffix.isSet()) userName += entry.userNameSuffix.get();
        }
        const int savedCredentialId =
            entry.savedCredential.isSet() && entry.savedCredential.get().credentialId.isSet()
                ? static_cast<int>(entry.savedCredential.get().credentialId.get())
                : 0;
        const bool firstLibrary = library.libraryId < 1;
        int lastInOut = -1;
        const int configured = config.AutoConfigLibrary(
            entry.zorozUdede.get().clientName.get(), outText, firstInOut, std::string(), library.libraryName,
            library.libraryId, entry.mountPath.get(), userName, password.text, false, storageType, lastInOut,
            mountPathMode, std::string(), savedCredentialId, cloudValue);
        if (configured != 1) {
            std::string error;
            config.GetLastError(error);
            handler.m_event.Error(kTag, "TWMACMediaConfig::AutoConfig returns error: %s", error.c_str());
            if (cloudValue == kCloudStorage) giveBackCloudStorage(library, container);
            return fail(handler, error);
        }
        if (library.libraryId < 1) {
            handler.m_event.Error(kTag, "Failed to create disk library");
            if (cloudValue == kCloudStorage) giveBackCloudStorage(library, container);
            return fail(handler, "Failed to create disk library");
        }
        if (firstLibrary && !library.created) {
            library.created = true;
            if (!auditLibraryCreated(handler, library, entry)) {
                if (cloudValue == kCloudStorage) giveBackCloudStorage(library, container);
                return LibraryOutcome::kFailed;
            }
        }
        handler.m_event.DebugLvl(
            6, kTag, "Adding datapath to StoragePolicy [%s]: Library[%d] ZorozUdede[%d].", policyName.c_str(),
            library.libraryId, static_cast<int>(entry.zorozUdede.get().clientId.get()));
        addDataPath(copy, library, entry, primaryAssigned);
        if (cloudValue == kCloudStorage) {
            if (const int rc =
                    AMLumora().updateStorageUsage(entry.lumoraInfo.get().storageUsage.get(), handler.m_tran))
                handler.m_event.Error(kTag,
                                      "Warining: Failed to update lumora storage capacity, it will be "
                                      "retired after 24hrs. ErrorCode[%d]",
                                      rc);
        }
        if (entry.distributedStorage.isSet() && library.libraryId > 0 &&
            !setDistributedStorage(handler, library,
                                   static_cast<int>(entry.distributedStorage.get().distributedStorage.get())))
            return LibraryOutcome::kFailed;
    }

    // 5. The requesting user sees the new library.
    if (library.created) {
        EvSecurityCheck security(handler.m_localeId);
        const int rc = security.addUserToLibrary(static_cast<unsigned long long>(handler.m_userId),
                                                 static_cast<unsigned long long>(library.libraryId),
                                                 static_cast<unsigned long long>(handler.m_localeId),
                                                 library.libraryName.c_str(), nullptr);
        std::string error = security.getResponseString();
        if (rc != 0 && error.empty())
            error = "The library's rights could not be written [" + std::to_string(rc) + "]";
        if (!error.empty()) {
            handler.m_event.Error(kTag, "Failed to add user[%lu] to library[%s] with error [%s]",
                                  static_cast<unsigned long>(handler.m_userId), library.libraryName.c_str(),
                                  error.c_str());
            return fail(handler, error);
        }
        handler.m_event.Error(kTag, "Associated user [%lu] to library [%s]",
                              static_cast<unsigned long>(handler.m_userId), library.libraryName.c_str());
    }
    return LibraryOutcome::kDone;
}

void removeUnusedLibrary(EvArchMgrXML& handler, TWMACMediaConfig& config, PreparedLibrary& library) {
    if (library.created && config.DeconfigureLibrary(library.libraryId) != 1) {
        std::string error;
        config.GetLastError(error);
        handler.m_event.Error(kTag, "Failed to remove library [%d]: %s", library.libraryId, error.c_str());
    }
    // Cloud storage that no policy uses costs its owner: every container of the request goes back.
    AMLumora lumora;
    for (const App::LumoraStorageContainer& container : library.containers)
        if (const int rc = lumora.deleteStorage(container))
            handler.m_event.Error(kTag, "Failed to delete lumora storage [%lld]. ErrorCode[%d]",
                                  static_cast<long long>(container.containerId.get()), rc);
    library.containers.clear();
}

}  // namespace createpolicy
