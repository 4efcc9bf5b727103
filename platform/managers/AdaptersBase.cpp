#include "managers/AdaptersBase.h"

#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"

int ApplicationQuery::updateAppIdsSPs(unsigned long long fromArchGroupId, unsigned long long toArchGroupId,
                                      DBtran* tran) {
    int forced;
    if (managers::forcedResult("ApplicationQuery::updateAppIdsSPs", forced)) return forced;
    APP_Application apps(tran);
    apps.setWhere("dataArchGrpID = %d", static_cast<int>(fromArchGroupId));
    int rc = apps.rowUpdate("dataArchGrpID = %d", static_cast<int>(toArchGroupId));
    if (rc) m_errorText = apps.getErrorStr(rc);
    return rc;
}

namespace {

constexpr int kNoSuchPolicy = 0x50000120;
constexpr int kGlobalPolicy = 0x50000121;
constexpr int kMuchDataToCopy = 0x500000cb;
constexpr long long kGlobalPolicyFlags = 0x100 | 0x4000 | 0x800000;
constexpr long long kMuchData = 1LL << 40;

}  // namespace

bool PropertiesQuery::checkIsStoragePolicyEntityAssociationAllowed(int archGroupId, int& code, DBtran*) {
    m_errorText.clear();
    if (managers::forcedResult("PropertiesQuery::checkIsStoragePolicyEntityAssociationAllowed", code))
        return code == 0 || code == kMuchDataToCopy;
    // Policy 0 is none: subclients sent to it are taken off their policy.
    code = 0;
    if (archGroupId == 0) return true;
    std::vector<archdb::DbRow> rows;
    if (hostdb::query("SELECT G.flags, (SELECT COALESCE(SUM(P.unCompSize), 0) FROM JMJobDatastats P WHERE "
                      "P.archGrpId = G.id "
                      "AND P.archGrpCopyId = G.defaultCopy AND EXISTS (SELECT 1 FROM archGroupCopy C WHERE "
                      "C.archGroupId = "
                      "G.id AND C.id <> G.defaultCopy AND C.isActive = 1 AND NOT EXISTS (SELECT 1 FROM "
                      "JMJobDatastats S "
                      "WHERE S.jobId = P.jobId AND S.archGrpCopyId = C.id))) FROM archGroup G WHERE G.id = ?",
                      {archdb::DbValue::integer(archGroupId)}, rows, m_errorText) != 0 ||
        rows.empty()) {
        code = kNoSuchPolicy;
        return false;
    }
    if (rows[0][0].asInt() & kGlobalPolicyFlags) {
        code = kGlobalPolicy;
        return false;
    }
    code = rows[0][1].asInt() > kMuchData ? kMuchDataToCopy : 0;
    return true;
}
