// The cloud storage service of copies: provisioning, removal, usage and information of its storage. The
// service is a peer: these stand-ins keep what it provisioned in the table LumoraStorage (one row a
// container, with the usage last reported). A test may force the result of an
// operation ("AMLumora::operation") through managers::forceResult.
#pragma once

#include <memory>
#include <string>

#include "host/log/EvDebug.h"
#include "managers/TWCloudAuthLib.h"
#include "managers/TWLibCurl.h"

class DBtran;
namespace App {
class Storage;
class LumoraStorageContainer;
class GetLumoraStorageInfoReq;
class GetLumoraStorageInfoResp;
}  // namespace App

class AMLumora {
  public:
    AMLumora() : m_log(nullptr) {}
    ~AMLumora() = default;
    AMLumora(const AMLumora&) = delete;
    AMLumora& operator=(const AMLumora&) = delete;

    // Provisions cloud storage for the storage entry on its ZorozUdede: `container` names what was made, and
    // the entry's value for the library configuration (field 8) becomes 400. 0, else an archive-manager
    // error number.
    int provisionStorage(App::Storage& entry, App::LumoraStorageContainer& container);
    // Gives back the storage of a container. 0, else an archive-manager error number.
    int deleteStorage(const App::LumoraStorageContainer& container);
    // Reports the storage used by a new library, on the caller's transaction. 0, else an error number.
    int updateStorageUsage(long long usage, DBtran* tran);
    // What the service holds for the request's media agent (every container when it names none): the
    // containers, in the order they were made, and the storage they use in all. 0, else an error number.
    int getStorageInfo(const App::GetLumoraStorageInfoReq& request, App::GetLumoraStorageInfoResp& response);

  private:
    EvDebug m_log;
    std::unique_ptr<TWLibCurl> m_curl;
    std::unique_ptr<TWCloudAuthLib> m_auth;
    std::string m_endpoint;
    std::string m_accountName;
    std::string m_storageName;
    std::string m_region;
    std::string m_lastError;
};
