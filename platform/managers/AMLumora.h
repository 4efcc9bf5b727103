// The cloud storage service of copies: provisioning, removal, usage and information of its storage.
#pragma once

#include <memory>
#include <string>

#include "host/log/EvDebug.h"
#include "managers/TWCloudAuthLib.h"
#include "managers/TWLibCurl.h"

class AMLumora {
  public:
    AMLumora() : m_log(nullptr) {}
    ~AMLumora() = default;
    AMLumora(const AMLumora&) = delete;
    AMLumora& operator=(const AMLumora&) = delete;

  private:
    bool m_signedIn = false;
    EvDebug m_log;
    std::unique_ptr<TWLibCurl> m_curl;
    std::unique_ptr<TWCloudAuthLib> m_auth;
    std::string m_endpoint;
    std::string m_accountName;
    std::string m_storageName;
    std::string m_region;
    std::string m_lastError;
};
