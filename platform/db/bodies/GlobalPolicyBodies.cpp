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

// The copy and the global policy that a use-global-policy call names (inputs 1 and 2).
struct UseRequest {
    int64_t copyId = 0, policyId = 0;
    Copy copy;
    GlobalPolicy policy;
};

int readUseRequest(BodyCall& call, const char* procedure, size_t inputCount, UseRequest& r) {
    if (int rc = body::expectInputs(call, procedure, inputCount)) return rc;
    r.copyId = body::intInput(call, 0);
    r.policyId = body::intInput(call, 1);
    std::vector<DbRow> copy, policy;
    if (int rc = body::run(call,
                           "SELECT c.archGroupId, IFNULL((SELECT globalPolicyId FROM archCopyToGlobalPolicy "
                           "WHERE copyId = c.id), 0) FROM archGroupCopy c WHERE c.id = ?1",
                           {num(r.copyId)}, &copy))
        return rc;
    if (int rc =
            body::run(call,
                      "SELECT g.flags, g.defaultCopy, EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = "
                      "g.defaultCopy) FROM archGroup g WHERE g.id = ?1",
                      {num(r.policyId)}, &policy))
        return rc;
    if (!copy.empty()) r.copy = {true, copy[0][0].asInt(), copy[0][1].asInt()};
    if (!policy.empty())
        r.policy = {true, policy[0][0].asInt(), policy[0][1].asInt(), policy[0][2].asInt() != 0};
    return 0;
}

int answer(BodyCall& call, int64_t code) {
    call.rows.push_back({num(code)});
    return 0;
}

// Links the copy to the global policy and marks the copy, all or nothing; answers 0 when done. A link
// replaces the copy's earlier one, and with it the earlier kind's mark.
int link(BodyCall& call, const UseRequest& r, int linkFlags, const std::string& markCopy,
         const std::vector<DbValue>& markBinds) {
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    if (int rc = body::run(call, "DELETE FROM archCopyToGlobalPolicy WHERE copyId = ?1", {num(r.copyId)}))
        return rc;
    if (r.copy.linkedTo != 0) {
        if (int rc = body::run(call,
                               "UPDATE archGroupCopy SET dedupeFlags = IFNULL(dedupeFlags, 0) & ~?2, "
                               "extendedFlags = IFNULL(extendedFlags, 0) & ~?3 WHERE id = ?1",
                               {num(r.copyId), num(kFollowsGlobalDedupe),
                                num(kFollowsGlobalAuxCopy | kFollowsGlobalPolicy)}))
            return rc;
    }
    if (int rc = body::run(
            call, "INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (?1, ?2, ?3)",
            {num(r.copyId), num(r.policyId), num(linkFlags)}))
        return rc;
    if (int rc = body::run(call, markCopy, markBinds)) return rc;
    if (int rc = writes.commit()) return rc;
    return answer(call, 0);
}

// 80 no such copy, 90 no such policy or it has no primary copy, 91 not a global deduplication policy,
// 105 the copy belongs to the global policy itself, 361 the copy follows another global policy.
int copyUseGlobalDedupe(BodyCall& call) {
    UseRequest r;
    if (int rc = readUseRequest(call, "archCopyUseGlobalDedupe", 2, r)) return rc;
    if (!r.copy.found) return answer(call, 80);
    if (!r.policy.found || !r.policy.primaryCopyExists) return answer(call, 90);
    if (!(r.policy.flags & kGlobalDedupePolicy)) return answer(call, 91);
    if (r.copy.policyId == r.policyId) return answer(call, 105);
    if (r.copy.linkedTo != 0 && r.copy.linkedTo != r.policyId) return answer(call, 361);
    // The copy writes into the global policy's deduplication store from now on.
    return link(call, r, 1,
                "UPDATE archGroupCopy SET dedupeFlags = IFNULL(dedupeFlags, 0) | ?2, SIDBStoreId = (SELECT "
                "SIDBStoreId FROM archGroupCopy WHERE id = ?3) WHERE id = ?1",
                {num(r.copyId), num(kFollowsGlobalDedupe | kDedupeEnabled), num(r.policy.primaryCopy)});
}

// 106 no such copy, 107 no global auxiliary-copy policy of that id, 108 the copy belongs to it or it has
// no primary copy.
int copyUseGlobalAuxCopyPolicy(BodyCall& call) {
    UseRequest r;
    if (int rc = readUseRequest(call, "archCopyUseGlobalAuxCopyPolicy", 3, r)) return rc;
    if (!r.copy.found) return answer(call, 106);
    if (!r.policy.found || !(r.policy.flags & kGlobalAuxCopyPolicy)) return answer(call, 107);
    if (r.copy.policyId == r.policyId || !r.policy.primaryCopyExists) return answer(call, 108);
    return link(
        call, r, 2,
        "UPDATE archGroupCopy SET extendedFlags = IFNULL(extendedFlags, 0) | ?2, destMediaCopyId = ?3 "
        "WHERE id = ?1",
        {num(r.copyId), num(kFollowsGlobalAuxCopy), num(r.policy.primaryCopy)});
}

// 193 for every refusal: no such copy, no global storage policy of that id, or a copy of that policy.
int copyUseGlobalPolicy(BodyCall& call) {
    UseRequest r;
    if (int rc = readUseRequest(call, "archCopyUseGlobalPolicy", 3, r)) return rc;
    if (!r.copy.found || !r.policy.found || !(r.policy.flags & kGlobalStoragePolicy) ||
        r.copy.policyId == r.policyId)
        return answer(call, 193);
    return link(call, r, 4,
                "UPDATE archGroupCopy SET extendedFlags = IFNULL(extendedFlags, 0) | ?2 WHERE id = ?1",
                {num(r.copyId), num(kFollowsGlobalPolicy)});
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
