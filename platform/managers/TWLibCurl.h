// The platform's transfer client for cloud services. No transfer is made by these stand-ins: the cloud
// storage service is a peer that only a simulated peer may answer.
#pragma once

class TWLibCurl {
  public:
    TWLibCurl() = default;
    virtual ~TWLibCurl() = default;
};
