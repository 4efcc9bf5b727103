// Authentication with a cloud service: the transfer client it signs in through and its parameters.
#pragma once

#include <memory>
#include <string>

#include "host/log/EvEvent.h"
#include "managers/TWLibCurl.h"

namespace TWCloudAuth {
struct BaseParams {
    std::string endpoint;
    std::string accountName;
};
}  // namespace TWCloudAuth

class TWCloudAuthLib {
  public:
    TWCloudAuthLib() = default;
    // Members go in reverse order of declaration: the parameters, then the client, then the logger.
    ~TWCloudAuthLib() = default;

  private:
    EvEvent m_log;
    std::unique_ptr<TWLibCurl> m_curl;
    std::unique_ptr<TWCloudAuth::BaseParams> m_params;
};
