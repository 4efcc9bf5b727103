/*
 * Reads copies' encryption key versions and raises them, using direct SQL on archCopyKeyPair. Each
 * method first lets a test-forced result stand in for its work. It then reports any database
 * failure as amresult::kDbError.
 */
#include "managers/AMEncryption.h"

#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "messages/App/EncKeys.h"

int AMEncryption::adjustEncKeys(int copyId) {
    if (int forced; managers::forcedResult("AMEncryption::adjustEncKeys", forced)) return forced;
    std::string error;
    // ?1 is bound once and used twice, and copyId 0 matches every row. For example,
    // adjustEncKeys(0) raises each copy's keyVersion by one, while adjustEncKeys(5) touches only
    // copy 5's rows.
    return hostdb::execute("UPDATE archCopyKeyPair SET keyVersion = keyVersion + 1 WHERE ?1 = 0 OR copyId = ?1",
                           {archdb::DbValue::integer(copyId)}, error)
               ? amresult::kDbError
               : amresult::kOk;
}

// The request is not read, so every copy's keys are returned.
int AMEncryption::getEncKeys(const App::GetEncKeysReq&, App::GetEncKeysResp& response) {
    if (int forced; managers::forcedResult("AMEncryption::getEncKeys", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // The left joins keep copies that have no key provider, and IFNULL gives them an empty
    // provider name. Rows are ordered by copy id, which becomes the order of response.keys.
    if (hostdb::query("SELECT K.copyId, K.keyVersion, IFNULL(P.keyProviderName, '') FROM archCopyKeyPair K LEFT JOIN "
                      "ArchCopyToKeyProvider L ON L.copyId = K.copyId LEFT JOIN ArchEncKeyProvider P ON "
                      "P.keyProviderId = L.keyProviderId ORDER BY K.copyId",
                      {}, rows, error))
        return amresult::kDbError;
    for (const archdb::DbRow& row : rows) {
        App::EncKeyInfo& key = response.keys.add();
        key.copyId.set(row[0].asInt());
        key.keyVersion.set(row[1].asInt());
        key.keyProviderName.set(row[2].asText());
    }
    return amresult::kOk;
}
