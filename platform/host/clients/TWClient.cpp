/*
 * Answers questions about one client from its APP_Client row. The row is found by id, or by name
 * when the object was built with a name; whereClient and clientKey choose the condition and its
 * bound value together, so they must change in step. Kind flags come through a LEFT JOIN to
 * clientKind. Most lookups return 1 for an unknown client and leave outputs untouched. getName
 * always queries by id and reports an unknown client as 0 with an empty name.
 */
#include "host/clients/TWClient.h"

#include "host/settings/HostTableAccess.h"

namespace {
constexpr int kUnknownClient = 1;
}  // namespace

// A non-empty name takes precedence; a client built by name has id 0.
std::string TWClient::whereClient() const { return m_clientName.empty() ? "c.id = ?" : "c.name = ?"; }

archdb::DbValue TWClient::clientKey() const {
    return m_clientName.empty() ? archdb::DbValue::integer(m_clientId) : archdb::DbValue::text(m_clientName);
}

int TWClient::readKind(bool* isNas, bool* isNonNdmp) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query(
        "SELECT k.isNas, k.isNonNdmp FROM APP_Client c LEFT JOIN clientKind k ON k.clientId = c.id "
        "WHERE " +
            whereClient(),
        {clientKey()}, rows, error);
    if (rc != 0) return rc;
    // An unknown client gives 1. A known client without a kind row gets NULLs from the LEFT JOIN.
    if (rows.empty()) return kUnknownClient;
    // A client without a kind row takes ordinary backups.
    if (isNas) *isNas = !rows[0][0].isNull() && rows[0][0].asInt() != 0;
    // Any non-zero value counts as true, so 2 reads as non-NDMP.
    if (isNonNdmp) *isNonNdmp = !rows[0][1].isNull() && rows[0][1].asInt() != 0;
    return 0;
}

int TWClient::isNASClient(bool& isNas) const { return readKind(&isNas, nullptr); }

int TWClient::getOperatingSystemId(int& operatingSystemId) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query("SELECT simOperatingSystemId FROM APP_Client c WHERE " + whereClient(),
                                 {clientKey()}, rows, error);
    if (rc != 0) return rc;
    if (rows.empty()) return kUnknownClient;
    // A NULL operating system id reads as 0, not as an unknown client.
    operatingSystemId = rows[0][0].isNull() ? 0 : static_cast<int>(rows[0][0].asInt());
    return 0;
}

int TWClient::isNonNDMPClient(bool& isNonNdmp) const { return readKind(nullptr, &isNonNdmp); }

int TWClient::readText(const char* column, std::string& value) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    // The column name is spliced into the SQL text. This private helper is only given the literal
    // column names used below.
    const int rc =
        hostdb::query(std::string("SELECT ") + column + " FROM APP_Client c WHERE " + whereClient(),
                      {clientKey()}, rows, error);
    if (rc != 0) return rc;
    // A NULL column counts as missing, but an empty text returns 0 with empty text.
    if (rows.empty() || rows[0][0].isNull()) return kUnknownClient;
    value = rows[0][0].asText();
    return 0;
}

int TWClient::getNetworkHostname(std::string& name, void*) const { return readText("net_hostname", name); }

int TWClient::getDisplayName(std::string& name) const { return readText("displayName", name); }
int TWClient::getName(std::string& name, void*) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    // Clearing first leaves the name empty for an unknown client and for a failed read.
    name.clear();
    const int rc = hostdb::query("SELECT name FROM APP_Client WHERE id = ?",
                                 {archdb::DbValue::integer(m_clientId)}, rows, error);
    if (rc != 0) return rc;
    if (!rows.empty() && !rows[0][0].isNull()) name = rows[0][0].asText();
    return 0;
}
