// What the console's queries read through the storage-policy manager client: the policy list, a policy's
// properties, the copy list with each copy's default data path, and the small lookups of a copy.
#include <map>
#include <string>
#include <vector>

#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

using archdb::DbRow;
using archdb::DbValue;

namespace {

// The lists read the copies of a policy and the data paths of a copy by those columns.
const archdb::PlatformTable copiesOfPolicy(
    "CREATE INDEX IF NOT EXISTS archGroupCopy_archGroupId ON archGroupCopy (archGroupId)");
const archdb::PlatformTable pathsOfCopy(
    "CREATE INDEX IF NOT EXISTS MMDataPath_CopyId ON MMDataPath (CopyId)");

// A bit of a copy's dedupeFlags, column 17 of kPolicyListSql. If any copy of a policy has it set,
// every entry of that policy gets value9491.
constexpr long long kDedupeStoreEnabled = 0x40000;

// One row per policy and copy: the policy's columns, its incremental and log policies' names, the copy's id,
// deduplication flags and key provider type, the drive pool of the default copy's default data path, the
// copy's extended flags and whether there is a copy at all.
constexpr const char* kPolicyListSql =
    "SELECT g.id, g.name, g.type, g.defaultSnapCopy, g.incrSP, g.maxStreams, g.SIBlockSizeKB, g.flags, "
    "g.AuxCopyAlertDays, g.AuxCopyAlertGB, g.TimeZoneType, g.description, g.defaultCopy, g.logSP, "
    "IFNULL(i.name, ''), IFNULL(l.name, ''), IFNULL(c.id, 0), IFNULL(c.dedupeFlags, 0), "
    "IFNULL(ep.keyProviderType, 0), IFNULL(dp.DrivePoolId, 0), IFNULL(p.DrivePoolType, 0), "
    "IFNULL(c.extendedFlags, 0), c.id IS NOT NULL "
    "FROM archGroup g LEFT JOIN archGroupCopy c ON c.archGroupId = g.id "
    "LEFT JOIN archGroup i ON g.incrSP > 0 AND i.id = g.incrSP "
    "LEFT JOIN archGroup l ON g.logSP > 0 AND l.id = g.logSP "
    "LEFT JOIN ArchCopyToKeyProvider kp ON kp.copyId = c.id "
    "LEFT JOIN ArchEncKeyProvider ep ON ep.keyProviderId = kp.keyProviderId "
    "LEFT JOIN MMDataPath dp ON dp.DataPathId = (SELECT d.DataPathId FROM MMDataPath d WHERE d.CopyId = "
    "g.defaultCopy AND (d.Flag & 1) <> 0 ORDER BY d.DataPathId LIMIT 1) "
    "LEFT JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId ";
// A policy is kept when the user bound as ?1 is an administrator or holds an entity right on that
// policy. Both checks reuse the single bind ?1. The text ends in a space because ORDER BY is
// appended directly after it.
constexpr const char* kVisibleToUserCondition =
    "(EXISTS (SELECT 1 FROM secAdministrator WHERE userId = ?1) OR EXISTS (SELECT 1 FROM "
    "secEntityRight r WHERE r.userId = ?1 AND r.entityType = 17 AND r.entityId = g.id)) ";
// Ordering by g.id keeps each policy's rows together, which readPolicyList relies on to detect
// where a policy ends. Within a policy, rows follow the copies' precedence numbers.
constexpr const char* kPolicyListOrder = "ORDER BY g.id, c.copy, c.id";

// A null value gives an empty string.
std::string text(const DbValue& v) { return v.isNull() ? std::string() : v.asText(); }
// The value's text, moved out when it is one.
std::string takeText(DbValue& v) { return v.type == DbValue::Type::Text ? std::move(v.s) : text(v); }

// Fills the policy values of a row of kPolicyListSql into its entry; the values of the whole policy
// (its copies, deduplication, the policies that take it as incremental) come after its last row.
void fillPolicyEntry(const archdb::RowView& r, ArchGroupListEl_t& e) {
    // The indexes follow the select list of kPolicyListSql, so changing that list means changing
    // these. Columns 2, 3 and 4 each fill two fields. Columns 3 and 4 are stored once as a flag
    // (greater than 0) and once as the raw value.
    e.archGroupId = r.integer(0);
    e.name = r.text(1);
    e.value2232 = r.integer(2);
    e.value9398 = r.integer(3) > 0;
    e.copyId = r.integer(16);
    // A policy without copies still has one row from the LEFT JOIN. On that row column 22 is 0 and
    // column 16 is 0 through IFNULL.
    e.copyFound = r.integer(22) != 0;
    e.copyDedupeFlags = r.integer(17);
    e.copyExtendedFlags = r.integer(21);
    e.value9399 = r.integer(4) > 0;
    e.drivePoolType = static_cast<int>(r.integer(20));
    e.value8104 = r.integer(5);
    e.value8298 = r.integer(6);
    e.flags = r.integer(7);
    e.value8317 = r.integer(8);
    e.value8299 = r.integer(9);
    e.drivePoolId = r.integer(19);
    e.value9170 = r.integer(10);
    e.linkedPolicyId = r.integer(4);
    e.linkedPolicyName = r.text(14);
    e.value9238 = r.integer(3);
    e.value9303 = r.integer(2);
    e.keyProviderType = r.integer(18);
    e.longText = r.text(11);
    e.value4003 = r.integer(12);
    e.secondLinkedId = r.integer(13);
    e.secondLinkedName = r.text(15);
}

// The policies that take each policy of the list as their incremental policy, in id order: those the
// condition (when not empty) keeps.
int readIncrementalUsers(const std::string& condition, const std::vector<DbValue>& binds,
                         std::map<long long, std::vector<unsigned long long>>& usedBy, std::string& error) {
    // Uses the same condition and binds as the list query, so only policies visible under that
    // condition are counted as users. The condition must end in a space before ORDER BY.
    return hostdb::forEachRow(
        "SELECT g.id, g.incrSP FROM archGroup g WHERE g.incrSP > 0 " +
            (condition.empty() ? std::string() : "AND " + condition) + "ORDER BY g.id",
        binds,
        [&](const archdb::RowView& r) {
            // Keyed by the incremental policy. For example, policies 5 and 9 with incrSP 3 give
            // usedBy[3] = {5, 9}, in id order.
            usedBy[r.integer(1)].push_back(static_cast<unsigned long long>(r.integer(0)));
            return true;
        },
        error);
}

// The policy list from kPolicyListSql, its rows kept by `condition` (when not empty), read row by row.
// The rows come grouped by policy; the values of a whole policy are known after its last row. Collected
// into `list` (one entry per row), or, with `onPolicy`, handed over one policy at a time.
int readPolicyList(const std::string& condition, const std::vector<DbValue>& binds,
                   const std::function<bool(const ArchGroupListEl_t&)>& onPolicy,
                   std::vector<ArchGroupListEl_t>& list, long long& entries, std::string& error) {
    // Both outputs are reset, so a call never appends to an earlier result.
    list.clear();
    entries = 0;
    std::map<long long, std::vector<unsigned long long>> usedBy;
    if (int rc = readIncrementalUsers(condition, binds, usedBy, error)) return rc;
    size_t group = 0;  // the first entry of the policy being read
    // The copies and dedupe state of the policy being read. They are reset each time the policy is
    // closed.
    long long copies = 0;
    bool dedupe = false;
    bool stopped = false;
    // Writes the totals of a whole policy onto every entry from group to the end. Without
    // onPolicy, the entries stay and group moves past them. With onPolicy, only the policy's first
    // entry is passed on and the list is emptied, so it never holds more than one policy.
    auto closeGroup = [&] {
        // Nothing has been read yet, as when the query returns no rows, so there is nothing to
        // close.
        if (group == list.size()) return;
        const auto used = usedBy.find(list[group].archGroupId);
        for (size_t i = group; i < list.size(); ++i) {
            list[i].value2233 = copies;
            list[i].value9491 = dedupe;
            if (used != usedBy.end()) list[i].linkedPolicyIds = used->second;
        }
        copies = 0;
        dedupe = false;
        if (!onPolicy) {
            group = list.size();
            return;
        }
        // A false return from onPolicy sets stopped, which ends the row loop at the next row.
        stopped = !onPolicy(list[group]);
        list.clear();
        group = 0;
    };
    // The condition must end in a space, because kPolicyListOrder is appended directly after it.
    const std::string sql = std::string(kPolicyListSql) +
                            (condition.empty() ? std::string() : "WHERE " + condition) + kPolicyListOrder;
    int rc = hostdb::forEachRow(
        sql, binds,
        [&](const archdb::RowView& r) {
            // A row from a different policy means the previous policy has ended. This only holds
            // because the rows are ordered by g.id.
            if (group < list.size() && list[group].archGroupId != r.integer(0)) closeGroup();
            if (stopped) return false;
            // Counts every row, including the rows not stored when policies are handed over one at
            // a time. For example, a policy with three copies adds 3 here, while only one entry is
            // passed to onPolicy.
            ++entries;
            // Handed over one policy at a time, a policy's later rows only add to its values.
            if (!onPolicy || group == list.size()) fillPolicyEntry(r, list.emplace_back());
            // Only rows with a real copy id are counted, so a policy without copies closes with
            // copies 0.
            if (r.integer(16) > 0) ++copies;
            if (r.integer(17) & kDedupeStoreEnabled) dedupe = true;
            return true;
        },
        error);
    // The last policy is closed only after a clean read that was not stopped, so onPolicy is never
    // called again after it returned false.
    if (rc == 0 && !stopped) closeGroup();
    return rc;
}

}  // namespace

int ArchiveManagerKH::getArchGroupList(GetAgroupListByZoneraArgsKH_t* args,
                                       GetAgroupListByZoneraRetKH_t* ret) {
    if (int forced; managers::forcedManagerResult("getArchGroupList", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    std::string error;
    // No condition, so every policy is read.
    if (int rc = readPolicyList("", {}, args->onPolicy, ret->policies, ret->entriesRead, error)) {
        ret->errorText = error;
        return dbFail("Reading the storage policies failed", rc, error.c_str());
    }
    return amresult::kOk;
}

int ArchiveManagerKH::getArchGroupListForUserId(GetAgroupListByZoneraArgsKH_t* args,
                                                GetAgroupListByZoneraRetKH_t* ret, int userId) {
    if (int forced; managers::forcedManagerResult("getArchGroupListForUserId", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    std::string error;
    // The user id is bound as ?1, the parameter kVisibleToUserCondition refers to twice.
    if (int rc = readPolicyList(kVisibleToUserCondition, {DbValue::integer(userId)}, args->onPolicy,
                                ret->policies, ret->entriesRead, error)) {
        ret->errorText = error;
        return dbFail("Reading the storage policies failed", rc, error.c_str());
    }
    return amresult::kOk;
}

int ArchiveManagerKH::getArchGroupInfo(GetAgroupInfoArgs_t* args, GetAgroupInfoRet_t* ret) {
    if (int forced; managers::forcedManagerResult("getArchGroupInfo", forced)) return forced;
    // ret starts with what getArchGroupInfoWithoutMM fills in, and its error code is returned
    // unchanged.
    if (int rc = getArchGroupInfoWithoutMM(args, ret)) return rc;
    std::string error;
    std::vector<ArchGroupListEl_t> entries;
    long long entriesRead = 0;
    // Reads only this policy's rows. With no onPolicy, every row is collected into entries, but
    // only the first is used below.
    int rc = readPolicyList("g.id = ?1 ", {DbValue::integer(args->archGroupId)}, nullptr, entries,
                            entriesRead, error);
    std::vector<DbRow> users;
    if (rc == 0)
        rc = hostdb::query("SELECT id FROM archGroup WHERE incrSP = ? ORDER BY id",
                           {DbValue::integer(args->archGroupId)}, users, error);
    if (rc) return dbFail("Reading the storage policy failed", rc, error.c_str());
    // Empty when no archGroup row has this id. The values below then stay as
    // getArchGroupInfoWithoutMM left them.
    if (!entries.empty()) {
        const ArchGroupListEl_t& e = entries.front();
        ret->drivePoolType = e.drivePoolType;
        ret->value2232 = e.value2232;
        ret->value8104 = e.value8104;
        ret->value8317 = e.value8317;
        ret->value8298 = e.value8298;
        ret->value8299 = e.value8299;
        ret->value9398 = e.value9398;
    }
    // Copies copyIds as ret holds them at this point.
    ret->entryIds = ret->copyIds;
    for (const DbRow& r : users)
        ret->linkedPolicyIds.push_back(static_cast<unsigned long long>(r[0].asInt()));
    // Mirrors value2232, just as column 2 fills both fields in fillPolicyEntry.
    ret->value9303 = ret->value2232;
    ret->longText = ret->description;
    // The time until which the policy's subclients may be extended.
    ArchGroup_t policy;
    // If this read fails, the call returns its code after ret has already been partly filled.
    if ((rc = policyRow(static_cast<int>(args->archGroupId), policy, nullptr))) return rc;
    ret->time9653 = policy.SubclientExtensionTimeStamp;
    return amresult::kOk;
}

int ArchiveManagerKH::getArchGroupCopyList(GetAgroupCopyListArgsKH_t* args, GetAgroupCopyListRetKH_t* ret) {
    if (int forced; managers::forcedManagerResult("getArchGroupCopyList", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    const int policyId = static_cast<int>(args->archGroupId);
    const int onlyCopy = static_cast<int>(args->copyId);
    ArchGroup_t policy;
    if (int rc = policyRow(policyId, policy, args->transaction)) return rc;

    // The default data path of each copy of the policy, with the names the console shows.
    std::vector<DbRow> paths;
    std::string error;
    // Keeps only data paths whose Flag has bit 1 set, ordered by DataPathId per copy, just as the
    // subquery in kPolicyListSql orders them.
    int rc = hostdb::query(
        "SELECT dp.CopyId, IFNULL(ma.name, ''), IFNULL(NULLIF(ma.displayName, ''), IFNULL(ma.name, '')), "
        "dp.HostClientId, IFNULL(NULLIF(l.AliasName, ''), "
        "IFNULL(l.LibraryName, '')), IFNULL(l.LibraryId, 0), IFNULL(l.LibraryTypeId, 0), "
        "IFNULL(p.DrivePoolName, ''), dp.DrivePoolId, IFNULL(sg.SpareGroupName, ''), dp.SpareGroupId "
        "FROM MMDataPath dp JOIN archGroupCopy c ON c.id = dp.CopyId "
        "LEFT JOIN APP_Client ma ON ma.id = dp.HostClientId "
        "LEFT JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId "
        "LEFT JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId "
        "LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
        "LEFT JOIN MMSpareGroup sg ON sg.SpareGroupId = dp.SpareGroupId "
        "WHERE c.archGroupId = ? AND (dp.Flag & 1) <> 0 ORDER BY dp.CopyId, dp.DataPathId",
        {DbValue::integer(policyId)}, paths, error);
    std::vector<DbRow> facts;
    if (rc == 0)
        rc = hostdb::query(
            "SELECT c.id, EXISTS (SELECT 1 FROM JMJobDatastats j WHERE j.archGrpCopyId = c.id), "
            "IFNULL(z.aliasName, ''), IFNULL(s.SIDBStoreName, '') FROM archGroupCopy c "
            "LEFT JOIN APP_Zonera z ON z.id = CASE WHEN c.origZNzoneraID > 0 THEN c.origZNzoneraID ELSE 2 "
            "END "
            "LEFT JOIN IdxSIDBStore s ON s.SIDBStoreId = c.SIDBStoreId WHERE c.archGroupId = ?",
            {DbValue::integer(policyId)}, facts, error);
    if (rc) return dbFail("Reading the data paths of the copies failed", rc, error.c_str());
    // Each copy's first default data path by copy id.
    std::map<long long, DbRow*> pathOf;
    // try_emplace keeps the first row per copy, which is the one with the lowest DataPathId.
    for (DbRow& r : paths) pathOf.try_emplace(r[0].asInt(), &r);
    std::map<long long, const DbRow*> factsOf;
    for (const DbRow& r : facts) factsOf[r[0].asInt()] = &r;

    // The copies are read straight into their entries, reserved for every copy of the policy: a copy row
    // is kilobytes, and a list of a thousand copies grown and moved entry by entry spent its time there.
    ArchGroupCopy copies(args->transaction);
    if (onlyCopy != 0)
        copies.setWhere("archGroupId = %d AND id = %d", policyId, onlyCopy);
    else
        copies.setWhere("archGroupId = %d", policyId);
    copies.setOrderBy("copy, id");
    copies.setIsolationType(4);
    ret->copies.clear();
    // facts has one row per copy of the policy, so this is enough for the whole list and more than
    // enough when onlyCopy picks one copy.
    ret->copies.reserve(facts.size());
    int fetched = 0;
    // getNextRow returns 0 for each row and 100 at the end. Any other code is a failure, after
    // which the partial list is cleared.
    while ((rc = getNextRow(&copies, &fetched, -1, 0)) == 0)
        ret->copies.emplace_back().copy = *copies.getDataPtr();
    if (rc != 100) {
        ret->copies.clear();
        return dbFail("Reading the copies failed", rc, copies.getErrorStr(rc));
    }
    // The copy exists in no row of this policy, or does not exist at all.
    if (onlyCopy != 0 && ret->copies.empty())
        return fail(amresult::kCopyNotFound, "Copy [" + std::to_string(onlyCopy) +
                                                 "] is not a copy of storage policy [" +
                                                 std::to_string(policyId) + "]");

    // The data interface pair between the primary copy's media agent and each copy's.
    const auto primary = pathOf.find(policy.defaultCopy);
    // The HostClientId (column 3) of the primary copy's default data path. It is 0 when that copy
    // has none, which skips the interface lookup for every copy.
    const long long primaryAgent = primary != pathOf.end() ? (*primary->second)[3].asInt() : 0;

    ret->primaryCopyId = policy.defaultCopy;
    ret->primarySnapCopyId = policy.defaultSnapCopy;
    ret->archGroupFlags = static_cast<unsigned int>(policy.flags);
    ret->archGroupValue = policy.type;
    // The interfaces by media agent: the copies of a policy share a few.
    std::map<long long, std::pair<std::string, std::string>> interfacesOf;
    for (ArchGroupCopyListEl_t& e : ret->copies) {
        const ArchGroupCopy_t& row = e.copy;
        if (const auto p = pathOf.find(row.id); p != pathOf.end()) {
            DbRow& r = *p->second;
            // takeText moves the strings out of the path row. This holds because each row in
            // pathOf belongs to a single copy id.
            e.mediaAgentClientName = takeText(r[1]);
            e.mediaAgentName = takeText(r[2]);
            e.mediaAgentId = r[3].asInt();
            e.libraryName = takeText(r[4]);
            e.libraryId = r[5].asInt();
            e.libraryType = r[6].asInt();
            e.drivePoolName = takeText(r[7]);
            e.drivePoolId = r[8].asInt();
            e.spareGroupName = takeText(r[9]);
            e.spareGroupId = r[10].asInt();
        }
        auto f = factsOf.find(row.id);
        if (f != factsOf.end()) {
            const DbRow& r = *f->second;
            e.flag = r[1].asInt() != 0;
            // Chooses the zone id the same way as the CASE in the facts query, so the id matches
            // text9581.
            e.id9581 = row.origZNzoneraID > 0 ? row.origZNzoneraID : 2;
            e.text9581 = text(r[2]);
            // Without a store, id9521 and text9521 keep their defaults.
            if (row.SIDBStoreId > 0) {
                e.id9521 = row.SIDBStoreId;
                e.text9521 = text(r[3]);
            }
        }
        if (primaryAgent > 0 && e.mediaAgentId > 0) {
            // The first copy with a given media agent adds an empty pair and queries it once.
            // Later copies reuse that pair, even when the table had no row for it and the strings
            // stayed empty.
            auto [known, added] = interfacesOf.try_emplace(e.mediaAgentId);
            if (added) {
                std::vector<DbRow> pair;
                rc = hostdb::query(
                    "SELECT srcInterface, destInterface FROM APP_DataInterfacePair WHERE srcClientId = ? AND "
                    "destClientId = ? ORDER BY id LIMIT 1",
                    {DbValue::integer(primaryAgent), DbValue::integer(e.mediaAgentId)}, pair, error);
                // This return leaves ret->copies partly filled: copies before this one already
                // have their interfaces.
                if (rc) return dbFail("Reading the data interface pairs failed", rc, error.c_str());
                if (!pair.empty()) known->second = {text(pair[0][0]), text(pair[0][1])};
            }
            e.clientInterface = known->second.first;
            e.mediaAgentInterface = known->second.second;
        }
    }
    return amresult::kOk;
}

int ArchiveManagerKH::getArchGroupCopyInfo(GetAGCInfoArgs_t* args, GetAGCInfoRet_t* ret) {
    if (int forced; managers::forcedManagerResult("getArchGroupCopyInfo", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    std::vector<DbRow> rows;
    std::string error;
    // The pool of the copy's first default data path by DataPathId, or 0 when it has none.
    if (int rc = hostdb::query(
            "SELECT c.name, g.name, IFNULL((SELECT DrivePoolId FROM MMDataPath WHERE CopyId = c.id AND "
            "(Flag & 1) <> 0 ORDER BY DataPathId LIMIT 1), 0) FROM archGroupCopy c JOIN archGroup g ON g.id "
            "= "
            "c.archGroupId WHERE c.id = ?",
            {DbValue::integer(args->copyId)}, rows, error))
        return dbFail("Reading the copy failed", rc, error.c_str());
    // No copy with this id, or its policy row is missing from the join.
    if (rows.empty())
        return fail(amresult::kCopyNotFound, "Copy [" + std::to_string(args->copyId) + "] does not exist");
    ret->copyName = text(rows[0][0]);
    ret->archGroupName = text(rows[0][1]);
    ret->drivePoolId = rows[0][2].asInt();
    return amresult::kOk;
}

int ArchiveManagerKH::getCopyFlag(int copyId, unsigned int& flags, unsigned int& dedupeFlags) {
    if (int forced; managers::forcedManagerResult("getCopyFlag", forced)) return forced;
    ArchGroupCopy_t copy;
    if (int rc = copyRow(0, copyId, copy, nullptr)) return rc;
    flags = static_cast<unsigned int>(copy.flags);
    dedupeFlags = static_cast<unsigned int>(copy.dedupeFlags);
    return amresult::kOk;
}

int ArchiveManagerKH::getGlobalPolicy(int copyId, int& globalPolicyId, std::string& globalPolicyName) {
    if (int forced; managers::forcedManagerResult("getGlobalPolicy", forced)) return forced;
    ArchCopyToGlobalPolicy link(nullptr);
    link.setWhere("copyId = %d", copyId);
    ArchCopyToGlobalPolicy_t row;
    std::string error;
    int rc = managers::readFirst(link, row, error);
    // readFirst returns 100 when no row matches. Here that means the copy has no global policy
    // link.
    if (rc == 100)
        return fail(amresult::kNoRow, "Copy [" + std::to_string(copyId) + "] follows no global policy");
    if (rc) return dbFail("Reading the global policy link failed", rc, error.c_str());
    ArchGroup_t policy;
    // The name comes from the global policy's own row. If that row cannot be read, policyRow's
    // code is returned and neither output is set.
    if ((rc = policyRow(row.globalPolicyId, policy, nullptr))) return rc;
    globalPolicyId = row.globalPolicyId;
    globalPolicyName = policy.name;
    return amresult::kOk;
}

int ArchiveManagerKH::getAuxCopyInfo(GetAuxCopyInfoArgs_t* args, GetAuxCopyInfoRet_t* ret) {
    if (int forced; managers::forcedManagerResult("getAuxCopyInfo", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ArchSelectiveCopy rule(nullptr);
    rule.setWhere("copyId = %d", static_cast<int>(args->copyId));
    std::string error;
    // One database read per call. The overload taking PolicySelectiveCopyRules answers from rules
    // read beforehand.
    int rc = managers::readFirst(rule, ret->selectiveCopy, error);
    if (rc == 100)
        return fail(amresult::kNoRow,
                    "Copy [" + std::to_string(args->copyId) + "] has no selective-copy rule");
    return rc ? dbFail("Reading the selective-copy rule failed", rc, error.c_str()) : amresult::kOk;
}

// Reads the rules of every copy of the policy in a single pass, for the getAuxCopyInfo overload
// that takes the map.
int ArchiveManagerKH::readPolicySelectiveCopyRules(long long policyId, PolicySelectiveCopyRules& rules) {
    rules.clear();
    ArchSelectiveCopy rule(nullptr);
    rule.setIsolationType(4);
    rule.setWhere("copyId IN (SELECT id FROM archGroupCopy WHERE archGroupId = %d)",
                  static_cast<int>(policyId));
    int fetched = 0;
    int rc;
    // A copy's first row is its rule, as a lookup of the copy alone reads it.
    while ((rc = getNextRow(&rule, &fetched, -1, 0)) == 0)
        rules.try_emplace(rule.getDataPtr()->copyId, *rule.getDataPtr());
    if (rc == 100) return amresult::kOk;
    // On failure the map is emptied, so partial rules are never served.
    rules.clear();
    return dbFail("Reading the selective-copy rules failed", rc, rule.getErrorStr(rc));
}

int ArchiveManagerKH::getAuxCopyInfo(GetAuxCopyInfoArgs_t* args, GetAuxCopyInfoRet_t* ret,
                                     const PolicySelectiveCopyRules& rules) {
    if (int forced; managers::forcedManagerResult("getAuxCopyInfo", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    // No database read. A copy missing from the map gives the same kNoRow as the reading overload.
    const auto found = rules.find(static_cast<int>(args->copyId));
    if (found == rules.end())
        return fail(amresult::kNoRow,
                    "Copy [" + std::to_string(args->copyId) + "] has no selective-copy rule");
    ret->selectiveCopy = found->second;
    return amresult::kOk;
}

int ArchiveManagerKH::getWaitTimes(int copyId, int kind, int& seconds) {
    if (int forced; managers::forcedManagerResult("getWaitTimes", forced)) return forced;
    // Kind 16 selects waitForIfBusy and kind 8 selects waitForIfOffline. Any other kind is
    // rejected before the copy is read.
    if (kind != 8 && kind != 16)
        return fail(amresult::kInvalidArgument, "Unknown wait kind " + std::to_string(kind));
    ArchGroupCopy_t copy;
    if (int rc = copyRow(0, copyId, copy, nullptr)) return rc;
    seconds = kind == 16 ? copy.waitForIfBusy : copy.waitForIfOffline;
    return amresult::kOk;
}

int ArchiveManagerKH::getMediaRefreshingProp(int copyId, ArchCopyMediaRefreshProp_t& prop) {
    if (int forced; managers::forcedManagerResult("getMediaRefreshingProp", forced)) return forced;
    ArchCopyMediaRefreshProp refresh(nullptr);
    refresh.setWhere("copyId = %d", copyId);
    std::string error;
    int rc = managers::readFirst(refresh, prop, error);
    if (rc == 100)
        return fail(amresult::kNoRow, "Copy [" + std::to_string(copyId) + "] has no media refresh settings");
    return rc ? dbFail("Reading the media refresh settings failed", rc, error.c_str()) : amresult::kOk;
}

int ArchiveManagerKH::isChangeDataPathToNASLibraryAllowed(int copyId, bool& allowed) {
    if (int forced; managers::forcedManagerResult("isChangeDataPathToNASLibraryAllowed", forced))
        return forced;
    std::vector<DbRow> rows;
    std::string error;
    if (int rc = hostdb::query("SELECT 1 FROM JMJobDatastats WHERE archGrpCopyId = ? LIMIT 1",
                               {DbValue::integer(copyId)}, rows, error))
        return dbFail("Reading the jobs of the copy failed", rc, error.c_str());
    // Allowed only when no job statistics row names the copy.
    allowed = rows.empty();
    return amresult::kOk;
}

int ArchiveManagerKH::isChangeDataPathToNASLibraryAllowed(const ArchGroupCopyListEl_t& entry, bool& allowed) {
    if (int forced; managers::forcedManagerResult("isChangeDataPathToNASLibraryAllowed", forced))
        return forced;
    // The same answer as the reading overload, taken from the flag that getArchGroupCopyList set
    // from its EXISTS test over the job statistics. An entry whose copy had no facts row keeps the
    // flag's default.
    allowed = !entry.flag;
    return amresult::kOk;
}

int ArchiveManagerKH::isValidJobAvailableOnAG(int archGroupId, bool& available) {
    if (int forced; managers::forcedManagerResult("isValidJobAvailableOnAG", forced)) return forced;
    std::vector<DbRow> rows;
    std::string error;
    if (int rc =
            hostdb::query("SELECT 1 FROM JMJobDatastats WHERE archGrpId = ? AND (disabled & 1) = 0 LIMIT 1",
                          {DbValue::integer(archGroupId)}, rows, error))
        return dbFail("Reading the jobs of the storage policy failed", rc, error.c_str());
    available = !rows.empty();
    return amresult::kOk;
}

int ArchiveManagerKH::getClientsOfBackupsByPolicy(int archGroupId, int copyId,
                                                  std::vector<id_name_t>& clients) {
    if (int forced; managers::forcedManagerResult("getClientsOfBackupsByPolicy", forced)) return forced;
    std::vector<DbRow> rows;
    std::string error;
    // With copyId above 0, jobs are selected by copy, otherwise by policy. ?1 is copyId and ?2 is
    // archGroupId. Each client is listed once, ordered by name and then id.
    if (int rc = hostdb::query(
            "SELECT DISTINCT cl.id, cl.name FROM JMJobDatastats j JOIN APP_Application a ON a.id = j.appId "
            "JOIN APP_Client cl ON cl.id = a.clientId WHERE ((?1 > 0 AND j.archGrpCopyId = ?1) OR "
            "(?1 <= 0 AND j.archGrpId = ?2)) AND (j.disabled & 1) = 0 ORDER BY cl.name, cl.id",
            {DbValue::integer(copyId), DbValue::integer(archGroupId)}, rows, error))
        return dbFail("Reading the clients with backups failed", rc, error.c_str());
    // Cleared only after a successful query, so on failure the caller's list keeps its content.
    clients.clear();
    for (const DbRow& r : rows) {
        id_name_t client;
        client.id = static_cast<int>(r[0].asInt());
        client.name = text(r[1]);
        clients.push_back(std::move(client));
    }
    return amresult::kOk;
}

int ArchiveManagerKH::getActiveVolListForCopy(GetActiveVolListForCopyArgs_t* args,
                                              GetActiveVolListForCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("getActiveVolListForCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    std::vector<DbRow> rows;
    std::string error;
    if (int rc =
            hostdb::query("SELECT v.VolumeId FROM MMVolume v JOIN archGroupCopy c ON c.id = v.CopyId WHERE "
                          "v.CopyId = ? AND "
                          "c.archGroupId = ? AND v.IsActive <> 0 ORDER BY v.VolumeId",
                          {DbValue::integer(args->copyId), DbValue::integer(args->archGroupId)}, rows, error))
        return dbFail("Reading the active volumes failed", rc, error.c_str());
    ret->volumeIds.clear();
    for (const DbRow& r : rows) ret->volumeIds.push_back(static_cast<unsigned long long>(r[0].asInt()));
    return amresult::kOk;
}
