#include "host/clients/TWClient.h"

#include "host/settings/HostTableAccess.h"

namespace {
constexpr int kUnknownClient = 1;
}  // namespace

int TWClient::readKind(bool* isNas, bool* isNonNdmp) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query(
        "SELECT k.isNas, k.isNonNdmp FROM APP_Client c LEFT JOIN clientKind k ON k.clientId = c.id "
        "WHERE c.id = ?",
        {archdb::DbValue::integer(m_clientId)}, rows, error);
    if (rc != 0) return rc;
    if (rows.empty()) return kUnknownClient;
    // A client without a kind row takes ordinary backups.
    if (isNas) *isNas = !rows[0][0].isNull() && rows[0][0].asInt() != 0;
    if (isNonNdmp) *isNonNdmp = !rows[0][1].isNull() && rows[0][1].asInt() != 0;
    return 0;
}

int TWClient::isNASClient(bool& isNas) const { return readKind(&isNas, nullptr); }

int TWClient::isNonNDMPClient(bool& isNonNdmp) const { return readKind(nullptr, &isNonNdmp); }

namespace {

// One text column of the client's APP_Client row.
int readClientText(int clientId, const char* column, std::string& value) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query(std::string("SELECT ") + column + " FROM APP_Client WHERE id = ?",
                                 {archdb::DbValue::integer(clientId)}, rows, error);
    if (rc != 0) return rc;
    if (rows.empty() || rows[0][0].isNull()) return kUnknownClient;
    value = rows[0][0].asText();
    return 0;
}

}  // namespace

int TWClient::getNetworkHostname(std::string& name, void*) const {
    return readClientText(m_clientId, "net_hostname", name);
}

int TWClient::getDisplayName(std::string& name) const {
    return readClientText(m_clientId, "displayName", name);
}
