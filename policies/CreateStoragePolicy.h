// The front half of storage policy creation, shared by the create handler and its automatic-library step:
// the media-agent rights a new policy needs, the refusal of the create path, and the library that the
// request's storage entries bring.
#pragma once

#include <string>
#include <vector>

#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/CreateStoragePolicyResp.h"
#include "messages/App/LumoraStorageContainer.h"

class TWMACMediaConfig;

namespace createpolicy {

inline constexpr const char* kTag = "EvArchMgrXML::onMsgCreateArchiveGroup";
inline constexpr int kCreatePolicyRight = 225;
inline constexpr int kLibraryRight = 8;
// The create path's own error code for refusals and media configuration failures.
inline constexpr long long kCreateRefused = 1;

// Whether the user holds `right` on the ZorozUdede (entity type 11), or, with the ZorozUdede check on, may
// manage it. On refusal `reason` holds the checker's text.
bool mayUseZorozUdede(EvArchMgrXML& handler, int right, long long zorozUdedeId, std::string& reason);

// The create path's refusal: error 1 with "Operation [Create] for Storage Policy [name] denied.", the
// response, then the alert with condition 12 and that text.
void refuseCreate(EvArchMgrXML& handler, const std::string& policyName, const std::string& reason,
                  App::CreateStoragePolicyResp& response, std::string& xml);

// The library that the request's storage entries became, and the cloud storage provisioned for it.
struct PreparedLibrary {
    int libraryId = -9999;
    std::string libraryName;
    bool created = false;
    std::vector<App::LumoraStorageContainer> containers;
};

enum class LibraryOutcome { kRefused, kFailed, kDone };

// Turns the storage entries of the request into one library for the new policy, and makes its ZorozUdedes
// the primary copy's data paths. A refusal has written the response; a failure has set the error and left
// what it made in `library` for removeUnusedLibrary.
LibraryOutcome prepareAutomaticLibrary(EvArchMgrXML& handler, App::CreateStoragePolicyReq& request,
                                       const std::string& policyName, TWMACMediaConfig& config,
                                       PreparedLibrary& library, App::CreateStoragePolicyResp& response,
                                       std::string& xml);

// After a failed request whose policy does not exist: removes the library the request configured and
// gives back the cloud storage provisioned for it.
void removeUnusedLibrary(EvArchMgrXML& handler, TWMACMediaConfig& config, PreparedLibrary& library);

}  // namespace createpolicy
