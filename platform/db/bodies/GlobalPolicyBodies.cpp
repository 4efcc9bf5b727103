// Stand-ins of the procedures that tie a copy to a global policy and carry the global policy's
// encryption and retention over to the copies that follow it.
//
// A global policy is marked in archGroup.flags: 0x100 deduplication, 0x4000 auxiliary copy, 0x800000
// storage policy. A copy that uses one has a link row in archCopyToGlobalPolicy (flags 1, 2 or 4 by the
// kind) and carries the kind in its own flags: dedupeFlags 0x8000000, extendedFlags 0x2 (with the global
// policy's primary copy in destMediaCopyId) or extendedFlags 0x2000.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

enum : int64_t {
    kGlobalDedupePolicy = 0x100,
    kGlobalAuxCopyPolicy = 0x4000,
    kGlobalStoragePolicy = 0x800000,
    kFollowsGlobalDedupe = 0x8000000,  // dedupeFlags
    kDedupeEnabled = 0x40000,          // dedupeFlags
    kFollowsGlobalAuxCopy = 0x2,       // extendedFlags
    kFollowsGlobalPolicy = 0x2000,     // extendedFlags
    kOverridesGlobalEncryption = 0x10000,
};

struct Copy {
    bool found = false;
    int64_t policyId = 0;
    int64_t linkedTo = 0;  // the global policy it follows already, 0 for none
};

struct GlobalPolicy {
    bool found = false;
    int64_t flags = 0;
    int64_t primaryCopy = 0;
    bool primaryCopyExists = false;
};

int readCopy(BodyCall& call, int64_t copyId, Copy& copy) {
    std::vector<DbRow> rows;
    int rc = body::run(call,
                       "SELECT c.archGroupId, IFNULL((SELECT globalPolicyId FROM archCopyToGlobalPolicy "
                       "WHERE copyId = c.id), 0) FROM archGroupCopy c WHERE c.id = ?1",
                       {num(copyId)}, &rows);
    if (rc == 0 && !rows.empty()) copy = {true, rows[0][0].asInt(), rows[0][1].asInt()};
    return rc;
}

int readGlobalPolicy(BodyCall& call, int64_t policyId, GlobalPolicy& policy) {
    std::vector<DbRow> rows;
    int rc = body::run(call,
                       "SELECT g.flags, g.defaultCopy, EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = "
                       "g.defaultCopy) FROM archGroup g WHERE g.id = ?1",
                       {num(policyId)}, &rows);
    if (rc == 0 && !rows.empty())
        policy = {true, rows[0][0].asInt(), rows[0][1].asInt(), rows[0][2].asInt() != 0};
    return rc;
}

// Links the copy to the global policy and marks the copy, all or nothing.
int link(BodyCall& call, int64_t copyId, int64_t policyId, int linkFlags, const std::string& markCopy,
         const std::vector<DbValue>& markBinds) {
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    if (int rc = body::run(call, "DELETE FROM archCopyToGlobalPolicy WHERE copyId = ?1", {num(copyId)}))
        return rc;
    if (int rc = body::run(
            call, "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (?1, ?2, ?3)",
            {num(copyId), num(policyId), num(linkFlags)}))
        return rc;
    if (int rc = body::run(call, markCopy, markBinds)) return rc;
    return writes.commit();
}

int answer(BodyCall& call, int64_t code) {
    call.rows.push_back({num(code)});
    return 0;
}

// 80 no such copy, 90 no such policy or it has no primary copy, 91 not a global deduplication policy,
// 105 the copy belongs to the global policy itself, 361 the copy follows another global policy.
int copyUseGlobalDedupe(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCopyUseGlobalDedupe", 2)) return rc;
    const int64_t copyId = body::intInput(call, 0), policyId = body::intInput(call, 1);
    Copy copy;
    GlobalPolicy policy;
    if (int rc = readCopy(call, copyId, copy)) return rc;
    if (int rc = readGlobalPolicy(call, policyId, policy)) return rc;
    if (!copy.found) return answer(call, 80);
    if (!policy.found || !policy.primaryCopyExists) return answer(call, 90);
    if (!(policy.flags & kGlobalDedupePolicy)) return answer(call, 91);
    if (copy.policyId == policyId) return answer(call, 105);
    if (copy.linkedTo != 0 && copy.linkedTo != policyId) return answer(call, 361);
    // The copy writes into the global policy's deduplication store from now on.
    if (int rc =
            link(call, copyId, policyId, 1,
                 "UPDATE archGroupCopy SET dedupeFlags = IFNULL(dedupeFlags, 0) | ?2, SIDBStoreId = (SELECT "
                 "SIDBStoreId FROM archGroupCopy WHERE id = ?3) WHERE id = ?1",
                 {num(copyId), num(kFollowsGlobalDedupe | kDedupeEnabled), num(policy.primaryCopy)}))
        return rc;
    return answer(call, 0);
}

// 106 no such copy, 107 no global auxiliary-copy policy of that id, 108 the copy belongs to it or it has
// no primary copy.
int copyUseGlobalAuxCopyPolicy(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCopyUseGlobalAuxCopyPolicy", 3)) return rc;
    const int64_t copyId = body::intInput(call, 0), policyId = body::intInput(call, 1);
    Copy copy;
    GlobalPolicy policy;
    if (int rc = readCopy(call, copyId, copy)) return rc;
    if (int rc = readGlobalPolicy(call, policyId, policy)) return rc;
    if (!copy.found) return answer(call, 106);
    if (!policy.found || !(policy.flags & kGlobalAuxCopyPolicy)) return answer(call, 107);
    if (copy.policyId == policyId || !policy.primaryCopyExists) return answer(call, 108);
    if (int rc = link(
            call, copyId, policyId, 2,
            "UPDATE archGroupCopy SET extendedFlags = IFNULL(extendedFlags, 0) | ?2, destMediaCopyId = ?3 "
            "WHERE id = ?1",
            {num(copyId), num(kFollowsGlobalAuxCopy), num(policy.primaryCopy)}))
        return rc;
    return answer(call, 0);
}

// 193 for every refusal: no such copy, no global storage policy of that id, or a copy of that policy.
int copyUseGlobalPolicy(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCopyUseGlobalPolicy", 3)) return rc;
    const int64_t copyId = body::intInput(call, 0), policyId = body::intInput(call, 1);
    Copy copy;
    GlobalPolicy policy;
    if (int rc = readCopy(call, copyId, copy)) return rc;
    if (int rc = readGlobalPolicy(call, policyId, policy)) return rc;
    if (!copy.found || !policy.found || !(policy.flags & kGlobalStoragePolicy) || copy.policyId == policyId)
        return answer(call, 193);
    if (int rc = link(call, copyId, policyId, 4,
                      "UPDATE archGroupCopy SET extendedFlags = IFNULL(extendedFlags, 0) | ?2 WHERE id = ?1",
                      {num(copyId), num(kFollowsGlobalPolicy)}))
        return rc;
    return answer(call, 0);
}

// 1 no such copy, 2 the global policy or its primary copy is missing. A copy that overrides the global
// encryption keeps its own.
int updateGlobalDependentEncryption(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archUpdateGlobalDependentEncryption", 2)) return rc;
    const int64_t copyId = body::intInput(call, 0), policyId = body::intInput(call, 1);
    std::vector<DbRow> copy, source;
    if (int rc =
            body::run(call, "SELECT extendedFlags FROM archGroupCopy WHERE id = ?1", {num(copyId)}, &copy))
        return rc;
    if (int rc = body::run(call,
                           "SELECT c.encType, c.encKeyLen FROM archGroupCopy c JOIN archGroup g ON c.id = "
                           "g.defaultCopy WHERE g.id = ?1",
                           {num(policyId)}, &source))
        return rc;
    if (copy.empty()) return answer(call, 1);
    if (source.empty()) return answer(call, 2);
    if (!(copy[0][0].asInt() & kOverridesGlobalEncryption)) {
        if (int rc = body::run(call, "UPDATE archGroupCopy SET encType = ?2, encKeyLen = ?3 WHERE id = ?1",
                               {num(copyId), source[0][0], source[0][1]}))
            return rc;
    }
    return answer(call, 0);
}

// 1 no such dependent copy, 2 the global auxiliary-copy policy's copy has no retention to give.
int updateGACPDependentRetention(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archUpdateGACPDependentRetention", 2)) return rc;
    const int64_t copyId = body::intInput(call, 0), gacpCopyId = body::intInput(call, 1);
    int64_t copyExists = 0;
    std::vector<DbRow> rule;
    if (int rc =
            body::scalar(call, "SELECT COUNT(*) FROM archGroupCopy WHERE id = ?1", {num(copyId)}, copyExists))
        return rc;
    if (int rc =
            body::run(call,
                      "SELECT retentionDays, fullCycles, retentionJobs, archiverRetDays FROM archAgingRule "
                      "WHERE copyId = ?1",
                      {num(gacpCopyId)}, &rule))
        return rc;
    if (!copyExists) return answer(call, 1);
    if (rule.empty()) return answer(call, 2);
    const std::vector<DbValue> values{num(copyId), rule[0][0], rule[0][1], rule[0][2], rule[0][3]};
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    if (int rc =
            body::run(call,
                      "UPDATE archAgingRule SET retentionDays = ?2, fullCycles = ?3, retentionJobs = ?4, "
                      "archiverRetDays = ?5 WHERE copyId = ?1",
                      values))
        return rc;
    if (body::changedRows(call) == 0) {
        if (int rc = body::run(call,
                               "INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, retentionJobs, "
                               "archiverRetDays) VALUES (?1, ?2, ?3, ?4, ?5)",
                               values))
            return rc;
    }
    if (int rc = writes.commit()) return rc;
    return answer(call, 0);
}

const BodyRegistrar useGlobalDedupe("archCopyUseGlobalDedupe", copyUseGlobalDedupe);
const BodyRegistrar useGlobalAuxCopy("archCopyUseGlobalAuxCopyPolicy", copyUseGlobalAuxCopyPolicy);
const BodyRegistrar useGlobalPolicy("archCopyUseGlobalPolicy", copyUseGlobalPolicy);
const BodyRegistrar dependentEncryption("archUpdateGlobalDependentEncryption",
                                        updateGlobalDependentEncryption);
const BodyRegistrar gacpRetention("archUpdateGACPDependentRetention", updateGACPDependentRetention);

}  // namespace
}  // namespace archdb
