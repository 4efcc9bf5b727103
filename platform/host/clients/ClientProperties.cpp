#include "host/clients/ClientProperties.h"

#include "host/settings/HostTableAccess.h"

namespace {
constexpr int kNoVersion = 1;
}  // namespace

int ClientProperties::getVersionInfo(std::string& version) const {
    std::vector<archdb::DbRow> rows;
    std::string error;
    const int rc = hostdb::query("SELECT versionInfo FROM clientProperties WHERE clientId = ?",
                                 {archdb::DbValue::integer(m_clientId)}, rows, error);
    if (rc != 0) return rc;
    if (rows.empty() || rows[0][0].isNull()) return kNoVersion;
    version = rows[0][0].asText();
    return 0;
}
