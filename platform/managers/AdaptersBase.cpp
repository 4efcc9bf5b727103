/*
 * Runs the adapters against the platform database. ApplicationQuery moves subclients between
 * policies through APP_Application updates. PropertiesQuery judges whether a policy may take
 * subclients from its flags and from the primary copy's data missing on other copies.
 * ContentIndexEngine lists the content-index clouds. Each method first checks for a test-forced
 * result and keeps the database's message in m_errorText (or `error`) on failure.
 */
#include "managers/AdaptersBase.h"

#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

int ApplicationQuery::updateAppIdsSPs(unsigned long long fromArchGroupId, unsigned long long toArchGroupId,
                                      DBtran* tran) {
    int forced;
    if (managers::forcedResult("ApplicationQuery::updateAppIdsSPs", forced)) return forced;
    // Data and logs both: a subclient left with its logs on the old policy would still belong to it.
    const int from = static_cast<int>(fromArchGroupId);
    const int to = static_cast<int>(toArchGroupId);
    APP_Application data(tran);
    data.setWhere("dataArchGrpID = %d", from);
    int rc = data.rowUpdate("dataArchGrpID = %d", to);
    // If the data update fails, the log update is not attempted. If only the log update fails, the
    // data update has already been issued on `tran`.
    if (rc != 0) {
        m_errorText = data.getErrorStr(rc);
        return rc;
    }
    APP_Application logs(tran);
    logs.setWhere("logArchGrpID = %d", from);
    rc = logs.rowUpdate("logArchGrpID = %d", to);
    if (rc != 0) m_errorText = logs.getErrorStr(rc);
    return rc;
}

namespace {

constexpr int kNoSuchPolicy = 0x50000120;
constexpr int kGlobalPolicy = 0x50000121;
constexpr int kMuchDataToCopy = 0x500000cb;
constexpr long long kGlobalPolicyFlags = 0x100 | 0x4000 | 0x800000;
// kMuchData is 2^40 = 1,099,511,627,776 bytes.
constexpr long long kMuchData = 1LL << 40;

}  // namespace

bool PropertiesQuery::checkIsStoragePolicyEntityAssociationAllowed(int archGroupId, int& code, DBtran*) {
    m_errorText.clear();
    // A forced code also decides the answer: the result is true only for 0 or kMuchDataToCopy, so
    // a test can drive each outcome.
    if (managers::forcedResult("PropertiesQuery::checkIsStoragePolicyEntityAssociationAllowed", code))
        return code == 0 || code == kMuchDataToCopy;
    // Policy 0 is none: subclients sent to it are taken off their policy.
    code = 0;
    if (archGroupId == 0) return true;
    std::vector<archdb::DbRow> rows;
    // The subquery sums unCompSize of the default copy's jobs that are missing from at least one
    // other active copy of the same policy. COALESCE makes the sum 0 when there are none.
    if (hostdb::query("SELECT G.flags, (SELECT COALESCE(SUM(P.unCompSize), 0) FROM JMJobDatastats P WHERE "
                      "P.archGrpId = G.id "
                      "AND P.archGrpCopyId = G.defaultCopy AND EXISTS (SELECT 1 FROM archGroupCopy C WHERE "
                      "C.archGroupId = "
                      "G.id AND C.id <> G.defaultCopy AND C.isActive = 1 AND NOT EXISTS (SELECT 1 FROM "
                      "JMJobDatastats S "
                      "WHERE S.jobId = P.jobId AND S.archGrpCopyId = C.id))) FROM archGroup G WHERE G.id = ?",
                      {archdb::DbValue::integer(archGroupId)}, rows, m_errorText) != 0 ||
        rows.empty()) {
        // A failed query is reported the same way as a policy that does not exist.
        code = kNoSuchPolicy;
        return false;
    }
    // Any one of the three flag bits is enough to refuse the policy.
    if (rows[0][0].asInt() & kGlobalPolicyFlags) {
        code = kGlobalPolicy;
        return false;
    }
    // The test is strictly greater, so exactly 2^40 bytes still yields code 0. The much-data case
    // stays allowed and only carries the warning code.
    code = rows[0][1].asInt() > kMuchData ? kMuchDataToCopy : 0;
    return true;
}

int ContentIndexEngine::getCloudList(std::vector<unsigned long long>& ids, std::vector<std::string>& names,
                                     int /*kind*/, std::string& error, void* /*reserved*/) {
    // Both lists are cleared first, so on any failure, forced or database, both come back empty.
    // ids[i] and names[i] always describe the same cloud.
    ids.clear();
    names.clear();
    if (int forced; managers::forcedResult("ContentIndexEngine::getCloudList", forced)) {
        error = "forced";
        return forced;
    }
    std::vector<archdb::DbRow> rows;
    if (int rc = hostdb::query("SELECT id, name FROM ContentIndexingCloud ORDER BY id", {}, rows, error))
        return rc;
    for (const archdb::DbRow& row : rows) {
        ids.push_back(static_cast<unsigned long long>(row[0].asInt()));
        names.push_back(row[1].asText());
    }
    return 0;
}
