/*
 * Keeps each client's NAS and non-NDMP answers as one pair in a process-wide table. setClientKind
 * writes both together, and either getter returns 1 for an unrecorded client without touching its
 * output.
 */
#include "host/TWClient.h"

#include <utility>

#include "host/StandInTable.h"

namespace {

using ClientKind = std::pair<bool, bool>;  // NAS, non-NDMP

StandInTable<int, ClientKind>& kinds() {
    static StandInTable<int, ClientKind> table;
    return table;
}

}  // namespace

int TWClient::isNASClient(bool& isNas) const {
    auto found = kinds().find(m_clientId);
    if (!found) return 1;
    isNas = found->first;
    return 0;
}

int TWClient::isNonNDMPClient(bool& isNonNdmp) const {
    auto found = kinds().find(m_clientId);
    if (!found) return 1;
    isNonNdmp = found->second;
    return 0;
}

void TWClient::setClientKind(int clientId, bool isNas, bool isNonNdmp) {
    kinds().put(clientId, {isNas, isNonNdmp});
}

void TWClient::removeClientKind(int clientId) { kinds().remove(clientId); }
