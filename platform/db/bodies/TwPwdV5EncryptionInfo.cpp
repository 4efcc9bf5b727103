// Stand-in of the procedure that tells where the master key of the password encryption is kept. The key
// itself stays in the database: its column of the answer is always empty.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

// The master key names a key provider that does not exist.
constexpr int kMissingKeyProvider = 1;

int twPwdV5EncryptionInfo(BodyCall& call) {
    if (int rc = expectInputs(call, "archGetTwPwdV5EncryptionInfo", 1)) return rc;
    std::vector<DbRow> rows;
    int rc = run(call,
                 "SELECT K.masterKeyId, K.keyProviderId, P.keyProviderName, K.encType, K.isMovedToFile, "
                 "K.newKeyProviderId FROM "
                 "archTwPwdMasterKey K LEFT JOIN ArchEncKeyProvider P ON P.keyProviderId = K.keyProviderId "
                 "ORDER BY K.id LIMIT 1",
                 {}, &rows);
    if (rc != 0) return rc;
    if (rows.empty()) {
        // No master key configured beyond the built-in one.
        call.rows.push_back({DbValue::integer(0), DbValue::text(""), DbValue::text(""), DbValue::integer(0),
                             DbValue::text(""), DbValue::integer(0), DbValue::integer(0),
                             DbValue::integer(0)});
        return 0;
    }
    const DbRow& k = rows[0];
    const bool providerMissing = k[1].asInt() > 0 && k[2].isNull();
    call.rows.push_back({DbValue::integer(providerMissing ? kMissingKeyProvider : 0), DbValue::text(""),
                         DbValue::text(k[0].asText()), k[1], DbValue::text(k[2].asText()), k[3], k[4], k[5]});
    return 0;
}

const BodyRegistrar registrar("archGetTwPwdV5EncryptionInfo", twPwdV5EncryptionInfo);

}  // namespace
}  // namespace archdb
