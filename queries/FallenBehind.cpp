/*
 * Builds sets of fallen-behind policy or copy ids from two reads that run one after the other. The
 * first reads policy or copy rows through a filter on job data still to be copied; the second
 * reads the backup-copy alert procedure. Both go through collect, which inserts ids until the
 * binding stops, and because the result is a set, an id reported by both reads appears once. A
 * failed read is only logged at debug level, and the second read still runs.
 */
#include "queries/FallenBehind.h"

#include "Db/Proc/ArchBackupCopyFallenBehindAlert.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "host/log/EvDebug.h"

namespace {

// The parts of the conditions are separated by runs of six tabs, as the console's server expects them.
#define FB_SEP "\t\t\t\t\t\t"

// Per policy and copy, sums the uncompressed bytes of enabled, unfinished jobs of data type 1,
// less each positive unCompSize, then compares the total divided by 1024 four times with the
// copy's positive AuxCopyAlertGB property, or with 25 when the copy has none. Example: 30 × 1024^4
// bytes and no property gives 30 > 25, so the policy is selected.
constexpr const char* kPoliciesFallenBehind =
    "id in (select archGrpId from MMEntityProp EP WITH (NOLOCK) RIGHT OUTER JOIN (" FB_SEP
    " SELECT archGrpId, jds.archGrpCopyId, SUM(JBS.totalUncompBytes - CASE WHEN jds.unCompSize > 0 THEN "
    "jds.unCompSize else 0 END)*1.0 dataToBeCopied " FB_SEP
    " FROM JMBkpStats JBS WITH (NOLOCK), JMJobDataStats jds WITH (NOLOCK)" FB_SEP
    " WHERE jds.jobId = JBS.jobId AND  jds.disabled = 0 AND jds.status != 100 AND archGrpId > 0 AND "
    "jds.dataType = 1 " FB_SEP
    " group by archGrpId, archGrpCopyId ) b ON EP.EntityId = b.archGrpCopyId AND EP.EntityType = 2 AND "
    "EP.propertyName = 'AuxCopyAlertGB' AND EP.longlongVal > 0  " FB_SEP
    " WHERE (EP.EntityId IS NOT NULL AND (b.dataToBeCopied/1024/1024/1024/1024) > EP.longlongVal) OR "
    "(EP.EntityId IS NULL AND (b.dataToBeCopied/1024.0/1024/1024/1024) > 25))";

// The same filter limited to one policy: setWhere formats the %u with the policy id, and the outer
// select returns copy ids.
constexpr const char* kCopiesFallenBehind =
    "id in (select archGrpCopyId from MMEntityProp EP WITH (NOLOCK) RIGHT OUTER JOIN(" FB_SEP
    "  select archGrpId, jds.archGrpCopyId, SUM(JBS.totalUncompBytes - CASE WHEN jds.unCompSize > 0 THEN "
    "jds.unCompSize else 0 END)*1.0 dataToBeCopied " FB_SEP
    "  FROM JMBkpStats JBS WITH (NOLOCK), JMJobDataStats jds WITH (NOLOCK) " FB_SEP
    "  WHERE jds.jobId = JBS.jobId AND jds.disabled = 0 AND jds.status != 100 AND archGrpId = %u AND "
    "jds.dataType = 1 " FB_SEP
    "  group by archGrpId, archGrpCopyId ) b ON EP.EntityId = b.archGrpCopyId AND EP.EntityType = 2 AND "
    "EP.propertyName = 'AuxCopyAlertGB' AND EP.longlongVal > 0  " FB_SEP
    "  WHERE(EP.EntityId IS NOT NULL AND (b.dataToBeCopied/1024/1024/1024/1024) > EP.longlongVal) OR "
    "(EP.EntityId IS NULL AND (b.dataToBeCopied/1024.0/1024/1024/1024) > 25))";

#undef FB_SEP

// Adds every id the binding reads: 100 when the rows ended, else the code that stopped them.
template <class Binding, class Id>
int collect(Binding& binding, Id id, std::set<long long>& ids) {
    // The id functor turns each fetched row into the value that is stored, so one loop serves all
    // three bindings.
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&binding, &fetched, -1, 0)) == 0) ids.insert(id(*binding.getDataPtr()));
    return rc;
}

// The policies (or copies) whose snapshot jobs wait too long for their backup copy.
int collectBackupCopiesFallenBehind(ArchBackupCopyFallenBehindAlert& alert, std::set<long long>& ids,
                                    bool byPolicy) {
    // Both lists pass the same argument; only byPolicy decides which column of a row becomes the
    // id.
    alert.setValues(0);
    return collect(
        alert,
        [byPolicy](const ArchBackupCopyFallenBehindAlert_t& r) {
            return static_cast<long long>(byPolicy ? r.o_StoragePolicyId : r.o_CopyId);
        },
        ids);
}

}  // namespace

std::set<long long> fallenBehindPolicies(const char* tag) {
    std::set<long long> ids;
    ArchGroup policies(nullptr);
    policies.setIsolationType(4);
    policies.setWhere(kPoliciesFallenBehind);
    int rc = collect(
        policies, [](const ArchGroup_t& r) { return static_cast<long long>(r.id); }, ids);
    // A failed read keeps the ids already inserted, and the alert read below still adds its own.
    if (rc != 100)
        EvDebug().Debug(tag, "Failed to get storage policies has fallen behind aux copy...[%d,%s]", rc,
                        policies.getErrorStr(rc));
    ArchBackupCopyFallenBehindAlert alert(nullptr);
    // Policies reported by the alert join the same set, and duplicates merge.
    rc = collectBackupCopiesFallenBehind(alert, ids, true);
    if (rc != 100)
        EvDebug().Debug(tag, "Failed to get storage policies fallen behind backup copy...[%d,%s]", rc,
                        alert.getErrorStr(rc));
    return ids;
}

std::set<long long> fallenBehindCopies(const char* tag, unsigned int policyId) {
    std::set<long long> ids;
    ArchGroupCopy copies(nullptr);
    copies.setIsolationType(4);
    // The policy id fills the %u of the filter.
    copies.setWhere(kCopiesFallenBehind, policyId);
    int rc = collect(
        copies, [](const ArchGroupCopy_t& r) { return static_cast<long long>(r.id); }, ids);
    if (rc != 100)
        EvDebug().Debug(tag, "Failed to get fallen behind aux copies...[%d,%s]", rc, copies.getErrorStr(rc));
    ArchBackupCopyFallenBehindAlert alert(nullptr);
    // The alert read gets 0 here too, not policyId; the copy list tests membership per copy id, so
    // only the policy's own copies affect it.
    rc = collectBackupCopiesFallenBehind(alert, ids, false);
    if (rc != 100)
        EvDebug().Debug(tag, "Failed to get fallen behind backup copies...[%d,%s]", rc,
                        alert.getErrorStr(rc));
    return ids;
}
