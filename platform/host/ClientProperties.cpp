/*
 * Keeps client version texts in a process-wide table keyed by client id. The static setters fill
 * it, and getVersionInfo reads it by the object's client id, returning 1 when there is no record.
 */
#include "host/ClientProperties.h"

#include "host/StandInTable.h"

namespace {

StandInTable<int, std::string>& versions() {
    static StandInTable<int, std::string> table;
    return table;
}

}  // namespace

int ClientProperties::getVersionInfo(std::string& version) const {
    auto found = versions().find(m_clientId);
    if (!found) return 1;
    version = *found;
    return 0;
}

void ClientProperties::setVersionInfo(int clientId, const std::string& version) {
    versions().put(clientId, version);
}

void ClientProperties::removeVersionInfo(int clientId) { versions().remove(clientId); }
