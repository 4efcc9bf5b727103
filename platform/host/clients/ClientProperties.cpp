/*
 * Answers two per-client questions with single-row queries keyed by client id. The version text
 * comes from clientProperties and the data pipe interface from APP_Client's host name. Both return
 * 1 for no value and then leave the output unchanged.
 */
#include "host/clients/ClientProperties.h"

#include "host/settings/HostTableAccess.h"

namespace {
constexpr int kNoVersion = 1;  // also: no interface
}  // namespace

int ClientProperties::getVersionInfo(std::string& version) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query("SELECT versionInfo FROM clientProperties WHERE clientId = ?",
                                 {archdb::DbValue::integer(m_clientId)}, rows, error);
    if (rc != 0) return rc;
    // A missing row and a NULL version both give 1, while an empty version text returns 0 with
    // empty text.
    if (rows.empty() || rows[0][0].isNull()) return kNoVersion;
    version = rows[0][0].asText();
    return 0;
}

int ClientProperties::getDataPipeInterface(std::string& interfaceName) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query("SELECT net_hostname FROM APP_Client WHERE id = ?",
                                 {archdb::DbValue::integer(m_clientId)}, rows, error);
    if (rc != 0) return rc;
    // Unlike the version, an empty host name counts as none.
    if (rows.empty() || rows[0][0].isNull() || rows[0][0].asText().empty()) return kNoVersion;
    interfaceName = rows[0][0].asText();
    return 0;
}
