#include "managers/AMContentIndexingProp.h"

#include "host/settings/HostTableAccess.h"
#include "managers/ForcedResults.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/CIExtractionEntity.h"
#include "managers/tables/archContentIndexingProp.h"

int AMContentIndexingProp::lookupProp(int archGroupId) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::lookupProp", forced)) return forced;
    ArchContentIndexingProp props(m_tran);
    props.setWhere("archGroupId = %d", archGroupId);
    ArchContentIndexingProp_t row;
    std::string error;
    const int rc = managers::readFirst(props, row, error);
    m_found = rc == 0;
    if (rc != 0) return rc == 100 ? 0 : rc;
    ArchContentIndexingRules_t& r = m_rules;
    r.archGroupId = row.archGroupId;
    r.enabled = row.enabled;
    r.setting3 = row.setting3;
    r.flags = row.flags;
    r.cloudId = row.cloudId;
    r.startTime = row.startTime;
    r.copyId = row.copyId;
    r.setting8 = row.setting8;
    r.setting9 = row.setting9;
    r.setting10 = row.setting10;
    r.setting11 = row.setting11;
    r.reserved1 = row.reserved1;
    r.reserved2 = row.reserved2;
    r.setting12 = row.setting12;
    r.setting16 = row.setting16;
    r.setting17 = row.setting17;
    managers::copyOwnedText(r.secondFilter, row.secondFilter);
    managers::copyOwnedText(r.firstFilter, row.firstFilter);
    managers::copyOwnedText(r.thirdFilter, row.thirdFilter);
    r.reserved3 = row.reserved3;
    r.reserved4 = row.reserved4;
    r.setting21 = row.setting21;
    r.createdHere = row.createdHere;
    return 0;
}

int AMContentIndexingProp::getProp(ArchContentIndexingRules_t& rules) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::getProp", forced)) return forced;
    if (!m_found) return 1;
    rules = m_rules;
    return 0;
}

int AMContentIndexingProp::getAllEntityIds(std::vector<int>& entityIds, std::vector<int>& nameIds) {
    entityIds.clear();
    nameIds.clear();
    if (int forced; managers::forcedResult("AMContentIndexingProp::getAllEntityIds", forced)) return forced;
    CIExtractionEntity entities(m_tran);
    std::vector<CIExtractionEntity_t> rows;
    if (int rc = managers::readRows(entities, rows)) return rc;
    for (const CIExtractionEntity_t& e : rows) {
        entityIds.push_back(e.entityId);
        nameIds.push_back(e.nameMessageId);
    }
    return 0;
}

int AMContentIndexingProp::pruneContentIndex(const std::vector<ArchiveJobId_t>& jobs, int) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::pruneContentIndex", forced)) return forced;
    std::string error;
    for (const ArchiveJobId_t& job : jobs)
        if (hostdb::execute("UPDATE archJobContentIndex SET contentIndexFlag = 64 WHERE jobId = ?1 AND (?2 = 0 OR "
                            "zoneraId = ?2)",
                            {archdb::DbValue::integer(job.jobId), archdb::DbValue::integer(job.zoneraId)}, error))
            return amresult::kDbError;
    return 0;
}

int AMContentIndexingProp::setContentIndexingFlag(long long jobId, int zoneraId, int flag, DBtran*) {
    using archdb::DbValue;
    if (int forced; managers::forcedResult("AMContentIndexingProp::setContentIndexingFlag", forced)) return forced;
    std::vector<archdb::DbRow> job;
    std::string error;
    const std::vector<DbValue> key{DbValue::integer(jobId), DbValue::integer(zoneraId)};
    if (hostdb::query("SELECT archGrpId, appId, (SELECT COUNT(*) FROM archJobContentIndex WHERE jobId = ?1) FROM "
                      "JMJobDatastats WHERE jobId = ?1 AND (?2 = 0 OR zoneraId = ?2) LIMIT 1",
                      key, job, error))
        return amresult::kDbError;
    if (job.empty()) return 1;
    const int rc =
        job[0][2].asInt() > 0
            ? hostdb::execute("UPDATE archJobContentIndex SET contentIndexFlag = ?3 WHERE jobId = ?1 AND ?2 = ?2",
                              {key[0], key[1], DbValue::integer(flag)}, error)
            : hostdb::execute("INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, appId, contentIndexFlag) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)",
                              {key[0], key[1], job[0][0], job[0][1], DbValue::integer(flag)}, error);
    return rc ? amresult::kDbError : 0;
}
