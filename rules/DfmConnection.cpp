/*
 * Opens a client to a DFM server for a policy id or for a known control host, and works out
 * whether its calls are routed through another array controller. Both connectors resolve the
 * routing client the same way, then build the client from the login. They then overwrite the
 * login's password. The caller's DfmLogin is changed by every connector, so its password cannot be
 * reused after the call.
 */
#include "rules/DfmConnection.h"

#include <cstring>

#include "core/EvArchMgr.h"
#include "managers/ArrayRouting.h"

namespace rules {

namespace {
// The same fixed client id is passed to every client built by connectThroughControlHost.
constexpr long long kDfmClientId = -123456;
}

std::unique_ptr<ManageONTAPDFMBase> connectToDfmServer(EvEvent& log, const char* tag, int policyId,
                                                       DfmLogin& login) {
    // The lookup's result is not checked; starting at 0 means that, if the call leaves the id
    // unset, the client is built without routing.
    int controlHostId = 0;
    GetControlHostIdByArchGroupId(policyId, controlHostId);
    return connectThroughControlHost(log, tag, controlHostId, login);
}

namespace {

// The array controller that calls to the DFM server go through, 0 for none.
unsigned long long routingClientOf(EvEvent& log, const char* tag, int controlHostId,
                                   const std::string& host) {
    const unsigned long long ownClientId = GetKeelhallClientId();
    unsigned long long arrayClientId = 0;
    // Routing needs a non-zero control host, a controller the lookup finds, and a controller other
    // than this server's own client id; any other case yields 0, meaning direct calls.
    if (controlHostId != 0 && GetArrayControllerByControlHostId(host, controlHostId, arrayClientId) &&
        arrayClientId != ownClientId) {
        log.DebugLvl(2, tag, "Using ArrayController [clientId:%lu] for routing DFMServer calls",
                     static_cast<unsigned long>(arrayClientId));
        return arrayClientId;
    }
    return 0;
}

void wipePassword(DfmLogin& login) {
    // Zeroing the bytes first matters because clear() only sets the length to zero and would leave
    // the characters in the string's buffer.
    explicit_bzero(login.password.data(), login.password.size());
    login.password.clear();
}

}  // namespace

std::unique_ptr<ManageONTAPDFMBase> connectThroughControlHost(EvEvent& log, const char* tag,
                                                              int controlHostId, DfmLogin& login) {
    const unsigned long long routingClientId = routingClientOf(log, tag, controlHostId, login.host);
    // The password must reach the client before it is wiped. A null result from getInstance passes
    // through to the caller unchanged.
    std::unique_ptr<ManageONTAPDFMBase> client(ManageONTAPDFMBase::getInstance(
        login.host, login.user, login.password, kDfmClientId, login.dfmType, true, routingClientId));
    // The wipe happens whether or not a client was obtained.
    wipePassword(login);
    return client;
}

std::unique_ptr<ManageONTAPDFM> connectByIds(EvEvent& log, const char* tag, int controlHostId,
                                             DfmLogin& login) {
    const unsigned long long routingClientId = routingClientOf(log, tag, controlHostId, login.host);
    auto client = std::make_unique<ManageONTAPDFM>(0, login.host, login.user, login.password, routingClientId,
                                                   "", 0, true);
    wipePassword(login);
    return client;
}

// The error text is copied out, so it outlives the call.
std::string lastDfmError(const ManageONTAPDFMBase& client) {
    std::string error;
    client.GetLastError(error);
    return error;
}

}  // namespace rules
