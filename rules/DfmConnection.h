// The connection to a storage policy's NetApp DFM server, shared by the provisioning lookups: routed through
// the array controller of the policy's control host when that controller is another client than this
// server. The login's password is wiped once the client has it.
#pragma once

#include <memory>
#include <string>

#include "host/log/EvEvent.h"
#include "peers/ManageONTAPDFM.h"
#include "peers/ManageONTAPDFMBase.h"

namespace rules {

struct DfmLogin {
    std::string host;
    std::string user;
    std::string password;
    int dfmType = 0;
};

// The client, or null (the caller logs that it could not connect). dfmType is the one the client reports.
std::unique_ptr<ManageONTAPDFMBase> connectToDfmServer(EvEvent& log, const char* tag, int policyId,
                                                       DfmLogin& login);
// The same, routed by a control host known to the caller (0: none).
std::unique_ptr<ManageONTAPDFMBase> connectThroughControlHost(EvEvent& log, const char* tag,
                                                              int controlHostId, DfmLogin& login);

// The older id-keyed client, routed the same way; it answers every operation with the login's failure.
std::unique_ptr<ManageONTAPDFM> connectByIds(EvEvent& log, const char* tag, int controlHostId,
                                             DfmLogin& login);

// The client's last error text.
std::string lastDfmError(const ManageONTAPDFMBase& client);

}  // namespace rules
