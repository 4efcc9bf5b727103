/*
 * Reads and writes a storage policy's content-indexing rules row, lists the extraction entities,
 * and drives the per-job state in archJobContentIndex and archJobContentIndexData. lookupProp
 * caches the stored row in m_rules and m_found for getProp and getStatus. setProp instead takes
 * rules, and their policy id, for createProp, updateProp and pickJobsByPolicy. The rules methods
 * go through table bindings on m_tran, while the job methods run SQL through hostdb with numbered
 * parameters. Every method can be short-circuited by managers::forcedResult.
 */
#include "managers/AMContentIndexingProp.h"

#include <ctime>
#include <string>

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
    // m_found records whether a row came back, and 100 (no row) turns into 0, so callers tell the
    // two apart by getStatus. m_rules keeps whatever it held before when nothing is found.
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
    // Filter texts go through copyOwnedText rather than a pointer copy, since row is local and
    // ends with this call.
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
    // Without a lookup that found a row, getProp returns 1 and leaves rules untouched.
    if (!m_found) return 1;
    rules = m_rules;
    return 0;
}

int AMContentIndexingProp::getAllEntityIds(std::vector<int>& entityIds, std::vector<int>& nameIds) {
    // Both lists are cleared first and then filled in step, so entityIds[i] and nameIds[i]
    // describe the same entity.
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

namespace {

// The table row of the rules taken (the binding's texts are its own heap texts).
void fillRow(ArchContentIndexingProp_t& row, const ArchContentIndexingRules_t& r) {
    row.archGroupId = r.archGroupId;
    row.enabled = r.enabled;
    row.setting3 = r.setting3;
    row.flags = r.flags;
    row.cloudId = r.cloudId;
    row.startTime = r.startTime;
    row.copyId = r.copyId;
    row.setting8 = r.setting8;
    row.setting9 = r.setting9;
    row.setting10 = r.setting10;
    row.setting11 = r.setting11;
    row.reserved1 = r.reserved1;
    row.reserved2 = r.reserved2;
    row.setting12 = r.setting12;
    row.setting16 = r.setting16;
    row.setting17 = r.setting17;
    // Filters go through heapText and setHeapText rather than plain assignment, because the row
    // binding holds its own heap texts.
    managers::setHeapText(row.secondFilter, managers::heapText(r.secondFilter));
    managers::setHeapText(row.firstFilter, managers::heapText(r.firstFilter));
    managers::setHeapText(row.thirdFilter, managers::heapText(r.thirdFilter));
    row.reserved3 = r.reserved3;
    row.reserved4 = r.reserved4;
    row.setting21 = r.setting21;
    row.createdHere = r.createdHere;
}

// Values of contentIndexFlag. pickJobsByPolicy moves jobs from kNotPicked to kPicked, and
// disallowJobsByTime moves them back.
constexpr int kNotPicked = 0;
constexpr int kPicked = 16;

archdb::DbValue num(long long v) { return archdb::DbValue::integer(v); }

}  // namespace

int AMContentIndexingProp::setProp(const ArchContentIndexingRules_t& rules) {
    m_rules = rules;
    // Remembering the policy here lets pickJobsByPolicy run on rules just taken, without a
    // lookupProp first.
    m_pickPolicyId = rules.archGroupId;
    return 0;
}

int AMContentIndexingProp::createProp() {
    if (int forced; managers::forcedResult("AMContentIndexingProp::createProp", forced)) return forced;
    ArchContentIndexingProp existing(m_tran);
    existing.setWhere("archGroupId = %d", m_rules.archGroupId);
    ArchContentIndexingProp_t found;
    std::string error;
    const int rc = managers::readFirst(existing, found, error);
    // An existing row returns 1 without writing; only 100 (no row) goes on to the insert.
    if (rc == 0) return 1;
    if (rc != 100) return rc;
    ArchContentIndexingProp insert(m_tran);
    fillRow(*insert.getDataPtr(), m_rules);
    if (int irc = insert.rowInsert(false)) return irc;
    return 0;
}

int AMContentIndexingProp::updateProp() {
    if (int forced; managers::forcedResult("AMContentIndexingProp::updateProp", forced)) return forced;
    // One statement replaces the row: a delete and insert of the same key inside the caller's transaction.
    ArchContentIndexingProp remove(m_tran);
    remove.setWhere("archGroupId = %d", m_rules.archGroupId);
    ArchContentIndexingProp_t found;
    std::string error;
    // readFirst returns 100 when the policy has no row, so updateProp fails with 100 instead of
    // inserting.
    if (int rc = managers::readFirst(remove, found, error)) {
        return rc;
    }
    if (int rc = remove.rowDelete()) return rc;
    ArchContentIndexingProp insert(m_tran);
    fillRow(*insert.getDataPtr(), m_rules);
    // createdHere comes from the stored row, not from the rules taken, so a replacement keeps it
    // unchanged.
    insert.getDataPtr()->createdHere = found.createdHere;
    if (int rc = insert.rowInsert(false)) return rc;
    return 0;
}

int AMContentIndexingProp::deleteProp(int archGroupId) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::deleteProp", forced)) return forced;
    ArchContentIndexingProp remove(m_tran);
    remove.setWhere("archGroupId = %d", archGroupId);
    ArchContentIndexingProp_t found;
    std::string error;
    // The read turns a missing row into 100 before any delete runs.
    if (int rc = managers::readFirst(remove, found, error)) {
        return rc;
    }
    if (int rc = remove.rowDelete()) return rc;
    return 0;
}

int AMContentIndexingProp::pickJobsByPolicy() {
    if (int forced; managers::forcedResult("AMContentIndexingProp::pickJobsByPolicy", forced)) return forced;
    // The policy from setProp wins; when it is 0, the policy of the looked-up rules is used.
    const int policyId = m_pickPolicyId ? m_pickPolicyId : m_rules.archGroupId;
    // Example: with enabled stored rules and startTime 1000, a job at flag 0 with servStartDate
    // 1200 moves to 16 and takes the current time and the rules' cloudId. A job with servStartDate
    // 900, or with no JMBkpStats row (taken as 0), stays at 0.
    std::string error;
    // The stored rules decide: what was rolled back or switched off picks nothing.
    const int rc = hostdb::execute(
        "UPDATE archJobContentIndex SET contentIndexFlag = ?2, contentIndexTime = ?3, cloudId = "
        "(SELECT cloudId FROM archContentIndexingProp WHERE archGroupId = ?1) "
        "WHERE archGrpId = ?1 AND contentIndexFlag = ?4 AND EXISTS (SELECT 1 FROM archContentIndexingProp p "
        "WHERE p.archGroupId = ?1 AND p.enabled <> 0 AND IFNULL((SELECT servStartDate FROM JMBkpStats j "
        "WHERE j.jobId = archJobContentIndex.jobId), 0) >= p.startTime)",
        {num(policyId), num(kPicked), num(static_cast<long long>(std::time(nullptr))), num(kNotPicked)},
        error);
    return rc;
}

int AMContentIndexingProp::disallowJobsByTime(int archGroupId, long long startTime, DBtran*) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::disallowJobsByTime", forced))
        return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // One predicate serves both the count and the update, so the update resets jobs under the same
    // conditions the count used. A job without a JMBkpStats row counts as started at 0.
    const char* const picked =
        "archGrpId = ?1 AND contentIndexFlag = ?2 AND IFNULL((SELECT servStartDate FROM JMBkpStats j WHERE "
        "j.jobId = archJobContentIndex.jobId), 0) < ?3";
    int rc = hostdb::query(std::string("SELECT COUNT(*) FROM archJobContentIndex WHERE ") + picked,
                           {num(archGroupId), num(kPicked), num(startTime)}, rows, error);
    // COUNT(*) yields one row, so rows[0][0] exists on success. A zero count returns 100 without
    // running the update.
    if (rc == 0 && rows[0][0].asInt() == 0) return 100;
    if (rc == 0)
        rc = hostdb::execute(
            std::string("UPDATE archJobContentIndex SET contentIndexFlag = ?4 WHERE ") + picked,
            {num(archGroupId), num(kPicked), num(startTime), num(kNotPicked)}, error);
    return rc;
}

int AMContentIndexingProp::setContentIndexingFlag(long long jobId, int zoneraId, int status, DBtran*) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::setContentIndexingFlag", forced))
        return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    int rc = hostdb::query("SELECT COUNT(*) FROM archJobContentIndex WHERE jobId = ?1 AND zoneraId = ?2",
                           {num(jobId), num(zoneraId)}, rows, error);
    // With no row for this job and zone, the insert path runs and returns directly. The update
    // below runs only for an existing row; when the count query fails, its code is returned.
    if (rc == 0 && rows[0][0].asInt() == 0) {
        // A job not content-indexed yet gets its row, when the system holds data of it; else 100.
        rows.clear();
        // A zoneraId of 0 matches the job's datastats in any zone, and the first row found
        // supplies the policy and application. The new row still stores the zoneraId given.
        rc = hostdb::query("SELECT archGrpId, appId FROM JMJobDatastats WHERE jobId = ?1 AND (?2 = 0 OR "
                           "zoneraId = ?2) LIMIT 1",
                           {num(jobId), num(zoneraId)}, rows, error);
        if (rc != 0) return rc;
        if (rows.empty()) return 100;
        return hostdb::execute(
            "INSERT INTO archJobContentIndex (jobId, zoneraId, archGrpId, appId, contentIndexFlag, "
            "contentIndexTime) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            {num(jobId), num(zoneraId), rows[0][0], rows[0][1], num(status),
             num(static_cast<long long>(std::time(nullptr)))},
            error);
    }
    if (rc == 0)
        rc = hostdb::execute(
            "UPDATE archJobContentIndex SET contentIndexFlag = ?3, contentIndexTime = ?4 WHERE jobId = ?1 "
            "AND "
            "zoneraId = ?2",
            {num(jobId), num(zoneraId), num(status), num(static_cast<long long>(std::time(nullptr)))}, error);
    return rc;
}

int AMContentIndexingProp::pruneContentIndex(const std::vector<ArchiveJobId_t>& jobs, int everyCloud) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::pruneContentIndex", forced)) return forced;
    std::string error;
    for (const ArchiveJobId_t& job : jobs) {
        // A nonzero everyCloud deletes all index data of the job. With 0, only rows whose cloudId
        // matches the one on the job's archJobContentIndex row are deleted, so a job without that
        // row loses nothing.
        const int rc = hostdb::execute(
            everyCloud ? "DELETE FROM archJobContentIndexData WHERE jobId = ?1 AND zoneraId = ?2"
                       : "DELETE FROM archJobContentIndexData WHERE jobId = ?1 AND zoneraId = ?2 AND cloudId "
                         "IN (SELECT cloudId FROM archJobContentIndex WHERE jobId = ?1 AND zoneraId = ?2)",
            {num(job.jobId), num(job.zoneraId)}, error);
        // The first failure stops the loop; deletes already done for earlier jobs are not undone
        // here.
        if (rc) return rc;
    }
    return 0;
}

int AMContentIndexingProp::getJobArchGroupId(int jobId, int zoneraId, int& archGroupId) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::getJobArchGroupId", forced)) return forced;
    std::vector<archdb::DbRow> rows;
    std::string error;
    if (int rc = hostdb::query(
            "SELECT archGrpId FROM archJobContentIndex WHERE jobId = ?1 AND zoneraId = ?2 LIMIT 1",
            {num(jobId), num(zoneraId)}, rows, error))
        return rc;
    // No row means the job is not content-indexed; LIMIT 1 takes the first policy found.
    if (rows.empty()) return 100;
    archGroupId = static_cast<int>(rows[0][0].asInt());
    return 0;
}
