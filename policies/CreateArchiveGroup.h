// The storage policy creation worker, EvArchMgrXML::createArchiveGroup: one operation in phases that run
// in a fixed order on one working state. Checks and the policy row, the primary copy, its retention, its
// data paths and the snapshot primary copy all run in one transaction; the commit and what follows it run
// last. Each phase returns false with the handler's error set; the response writer then rolls back.
#pragma once

#include <memory>
#include <string>

#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "host/security/EvSecurityNew.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMMDBCopyFailover.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/CreateStoragePolicyResp.h"

namespace createpolicy {

inline constexpr const char* kWorkerTag = "EvArchMgrXML::createArchiveGroup";

// Bits of the words the phases test.
inline constexpr int kPolicySnapshotManaged = 0x800;
inline constexpr int kPolicyDeduplicates = 0x20;
inline constexpr int kPolicyIbmVtl = 0x4000000;
inline constexpr int kDedupeOwnStore = 0x40000;
inline constexpr int kDedupeGlobalPolicy = 0x8000000;
inline constexpr int kDedupeStoragePool = 0x10000000;
inline constexpr long long kExtendedGlobalAuxCopy = 0x2;
inline constexpr long long kExtendedGlobalPolicy = 0x2000;
inline constexpr int kDiskLibrary = 3;

struct PolicyCreation {
    PolicyCreation(EvArchMgrXML& handler, App::CreateStoragePolicyReq& request,
                   App::CreateStoragePolicyResp& response)
        : handler(handler),
          request(request),
          response(response),
          copy(request.primaryCopy.edit()),
          security(nullptr, static_cast<int>(handler.m_localeId)) {}

    EvArchMgrXML& handler;
    App::CreateStoragePolicyReq& request;
    App::CreateStoragePolicyResp& response;
    App::StoragePolicyCopyInfo& copy;  // the primary copy's description; defaults and completions go into it

    std::string policyName;
    std::string copyName;  // as requested
    int policyFlags = 0;   // converted, with the snapshot-management bit
    int copyFlags = 0;
    long long extendedFlags = 0;
    int dedupeFlags = 0;
    int retentionFlags = 0;
    int cipher = 0;
    int keyLength = 0;
    int copyType = 1;
    int globalPolicyId = 0;
    int libraryId = 0;  // the request's, or the global policy's default library
    int libraryType = 0;
    std::string zorozUdedeName;
    int hardwareEncryption = 0;

    long long policyId = 0;
    long long primaryCopyId = 0;
    long long snapCopyId = 0;
    int snapLibraryId = 0;

    CreateArchGroupArgs_t policyArgs;
    CreateArchGroupRet_t policyResult;
    CreateArchGroupCopyArgs_t copyArgs;
    CreateArchGroupCopyRet_t copyResult;
    SetPrimaryCopyArgs_t defaultCopyArgs;
    ArchiveManagerKH manager{nullptr};
    TWMMDBCopyFailover failover;
    EvSecurityNew security;

    // An Error line under the worker's tag.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Refusals, each false: the code with the catalogue text of the code and the arguments in the request's
    // locale; the code with a text of its own; the code alone (the response shows the code's text).
    template <class... Args>
    bool refuse(long long code, const Args&... args) {
        requestframe::setError(handler, code, args...);
        return false;
    }
    bool refuseWithText(long long code, std::string text) {
        handler.m_errorCode = code;
        handler.m_errorText = std::move(text);
        return false;
    }
    bool refuseCode(long long code) {
        handler.m_errorCode = code;
        return false;
    }
};

// What the checks before the transaction decided.
enum class Preparation { kRefused, kScaleoutPool, kReady };

// Names, defaults, flag words, validation, the global policy's library and the snapshot-management rule.
Preparation prepareCreation(PolicyCreation& work);
// From the start of the transaction: the policy's row, the creator's rights and the NAS control host.
bool createPolicy(PolicyCreation& work);
// The primary copy, made the policy's default copy and active.
bool createPrimaryCopy(PolicyCreation& work);
// The refusal of a manager's code for a new copy; an unlisted code goes by the manager's table, or for the
// snapshot copy gives 0x23000150.
bool refuseCopyCreation(PolicyCreation& work, int rc, bool snapshotCopy);
// The primary copy's basic and extended retention rules, and the first part of the response.
bool createRetentionRules(PolicyCreation& work);
// The primary copy's data paths and failover candidate, the incremental policy check, the snapshot primary
// copy and the region map.
bool addDataPathsAndSnapshotCopy(PolicyCreation& work);
// The audit record and the commit, then links to global policies or deduplication stores, the client
// group, the dependent copy and the alert; a step after the commit that fails is a warning on the policy.
bool commitAndAnnounce(PolicyCreation& work);

}  // namespace createpolicy
