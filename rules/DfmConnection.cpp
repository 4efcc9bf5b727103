#include "rules/DfmConnection.h"

#include <cstring>

#include "core/EvArchMgr.h"
#include "managers/ArrayRouting.h"

namespace rules {

namespace {
constexpr long long kDfmClientId = -123456;
}

std::unique_ptr<ManageONTAPDFMBase> connectToDfmServer(EvEvent& log, const char* tag, int policyId,
                                                       DfmLogin& login) {
    int controlHostId = 0;
    GetControlHostIdByArchGroupId(policyId, controlHostId);
    return connectThroughControlHost(log, tag, controlHostId, login);
}

std::unique_ptr<ManageONTAPDFMBase> connectThroughControlHost(EvEvent& log, const char* tag,
                                                              int controlHostId, DfmLogin& login) {
    const unsigned long long ownClientId = GetKeelhallClientId();
    unsigned long long arrayClientId = 0;
    unsigned long long routingClientId = 0;
    if (controlHostId != 0 && GetArrayControllerByControlHostId(login.host, controlHostId, arrayClientId) &&
        arrayClientId != ownClientId) {
        log.DebugLvl(2, tag, "Using ArrayController [clientId:%lu] for routing DFMServer calls",
                     static_cast<unsigned long>(arrayClientId));
        routingClientId = arrayClientId;
    }
    std::unique_ptr<ManageONTAPDFMBase> client(ManageONTAPDFMBase::getInstance(
        login.host, login.user, login.password, kDfmClientId, login.dfmType, true, routingClientId));
    explicit_bzero(login.password.data(), login.password.size());
    login.password.clear();
    return client;
}

std::string lastDfmError(const ManageONTAPDFMBase& client) {
    std::string error;
    client.GetLastError(error);
    return error;
}

}  // namespace rules
