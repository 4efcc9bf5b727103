/*
 * Filters the pairs in place and queries the covered subclients once per run of equal copy ids.
 * The set is ordered by copy id, so each copy is queried once.
 */
#include "db/bodies/archGetArchCopyToAppAssociations.h"

#include <optional>

#include "db/bodies/BodyReader.h"

namespace archdb {

int archGetArchCopyToAppAssociations(BodyCall& call, CopyAppPairs& pairs) {
    BodyReader db(call);
    CopyAppPairs kept;
    std::optional<int64_t> lastCopy;
    std::set<int64_t> covered;  // the subclients that lastCopy copies
    for (const auto& [copyId, appId] : pairs) {
        // An empty std::optional compares unequal to every id, so the first pair always starts a
        // query.
        if (copyId != lastCopy) {
            lastCopy = copyId;
            covered.clear();
            for (const DbRow& r : db.rows("SELECT DISTINCT P.id FROM APP_Application P JOIN archCopyToApp A "
                                          "ON A.copyId = ? AND A.assocType <> 2 "
                                          "AND (A.clientId = 0 OR (A.clientId = P.clientId "
                                          "AND (A.appTypeId = 0 OR (A.appTypeId = P.appTypeId "
                                          "AND (A.instanceId = 0 OR (A.instanceId = P.instance "
                                          "AND (A.backupSetId = 0 OR (A.backupSetId = P.backupSet "
                                          "AND (A.subClientId = 0 OR A.subClientId = P.id)))))))))",
                                          {DbValue::integer(copyId)}))
                covered.insert(r.front().asInt());
        }
        if (covered.count(appId)) kept.insert({copyId, appId});
    }
    // On a query error, pairs is left as it came in and the code is returned; only success
    // replaces it.
    if (db.status()) return db.status();
    pairs = std::move(kept);
    return 0;
}

}  // namespace archdb
